// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "chatcore.h"
#include "colormenu.h"
#include "consolewriter.h"
#include "editcommands.h"
#include "fontcommands.h"
#include "globalhotkey.h"
#include "historycommands.h"
#include "linkhandler.h"
#include "popupmsg.h"
#include "statuspanels.h"
#include "stickywindow.h"
#include "trayicon.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QSplitter;
class TToolRow;
class QToolButton;
class TConfig;
class TConsolePage;
class TContactList;
class TContactView;
class TEmoticonStorage;
class TLangControl;
class TMessageEditor;

// The chat program's main window: the two message pages and the editor on
// the left, the contact list on the right, menus, tool bar, status bar,
// tray icon and notification popup. It knows nothing of the network: the
// commands that reach the chat are callbacks the program binds.
class TMainForm : public QMainWindow {
  Q_OBJECT

public:
  TMainForm(TConfig &config, const TLangControl &lang, TContactList &contacts, const TEmoticonStorage &emoticons,
            QWidget *parent = nullptr);
  ~TMainForm() override;

  // The link text as the chat's code page holds it, and whether a nick is present.
  std::function<QString(const QString &)> ToCodePage;

Q_SIGNALS:
  // Commands that reach the chat engine and the program.
  void SendConferenceRequested();
  void SendPrivateRequested();
  void UpdateClientsRequested();
  void ChangeUserRequested();
  void PreferencesRequested();
  // The program ends (after "Exit", or a close that does not minimise).
  void ExitRequested();

public:
  // The frame (tray, toggle, attention).
  void TrayIconClick(int x = 0);
  bool IsChatObscured() const;
  void SetTrayBlinking(bool on);
  void FlashTaskbarButton();
  void UpdateNickPanel();
  // "Open History" is offered while the history file exists.
  void UpdateOpenHistory();
  // The desktop could not open a link or the history: an error line with the reason.
  void ReportOpenFailure(const QString &target);
  void ShowChatState(const QString &text);
  void Antiboss();
  // "Exit": closes the window for good, whatever `minimize_on_close` says.
  void Exit();
  // The program is ending: a close is no longer turned into minimising.
  void AllowClose() { Exiting = true; }
  // Minimising: into the tray, without a taskbar button, when the settings
  // ask and a tray really shows the icon; otherwise with a taskbar button.
  void MinimizeWindow();
  void RestoreWindow();
  // A second start of the program: the window comes back, whatever its state.
  void ShowFromElsewhere();
  bool HidesIntoTray() const;
  // While the window hides in the tray: if the tray has gone, the window
  // comes back as a minimised window with its taskbar button.
  void TrayWatchTimer();

  // The layout rules.
  void UpdateLayout();
  void SplitterHMoved();
  void sbUnhideCLClick();
  void FitEditorMinHeight();
  bool ContactListCollapsed() const;

  // The window's placement and panel sizes in the settings, and back:
  // the normal rectangle at creation, the rest once the window is shown.
  void SavePosition();
  void RestorePlacement();
  void RestoreLayout();

  // Centres a dialog over the window, or on the screen when it would not fit.
  void PlaceDialog(QWidget &dialog) const;

  // Texts of the current language on menus, hints and captions.
  void ApplyTexts();
  // Makes the window follow the settings (tray, font, antiboss, ...), and
  // keeps the message font and colour in them.
  void ApplyPreferences();
  void StoreMessageFont();

  // The colour of the user's own messages (0x00BBGGRR).
  int32_t MessageColor = 0;

  // The parts other classes work with.
  TConsoleWriter Writer;
  TChatCore Core;
  TFormPopupMsg &Popup();
  TTrayIcon Tray;
  QTabWidget *PageCtrlMessages = nullptr;
  TConsolePage *edGeneral = nullptr;
  TConsolePage *edPrivate = nullptr;
  TMessageEditor *edMsg = nullptr;
  TContactView *lvClients = nullptr;
  TStatusPanels *Status = nullptr;
  TEditCommands *Edit = nullptr;
  TFontCommands *Font = nullptr;
  TColorMenuCtrl *Color = nullptr;
  TLinkHandler *Links = nullptr;
  THistoryCommands History;
  TStickyWindow *Sticky = nullptr;
  TGlobalHotkey *Hotkey = nullptr;

  QAction *miNewUser = nullptr, *miOpenHistory = nullptr, *miAntiboss = nullptr, *miExit = nullptr,
          *miUpdateClients = nullptr, *miShowNic = nullptr, *miSortByGender = nullptr, *miSortByNic = nullptr,
          *miPreferences = nullptr, *miWeb = nullptr, *miDonate = nullptr, *miAbout = nullptr,
          *miHelpContents = nullptr, *miCheckForUpdates = nullptr;
  QMenu *miLanguage = nullptr; // filled by the program's language menu

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void changeEvent(QEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  void BuildWindow();
  void BuildMenus();
  void BuildTray();
  void ApplyImages();
  void ShowContactMenu(const QPoint &globalPos, const QByteArray &nick);
  void SaveSession();
  void ShowAbout();

  TConfig &Config;
  const TLangControl &Lang;
  TContactList &Contacts;
  const TEmoticonStorage &Emoticons;
  QSplitter *SplitterH = nullptr;
  QSplitter *SplitterV = nullptr;
  QWidget *PanelClients = nullptr;
  QWidget *TabCtrlMsgEdit = nullptr;
  QToolButton *sbUnhideCL = nullptr;
  QToolButton *btSend = nullptr;
  QToolButton *btEmoticons = nullptr;
  QToolButton *btColor = nullptr;
  TToolRow *tools = nullptr;
  std::unique_ptr<TFormPopupMsg> PopupWindow;
  QMenu *EmoticonMenu = nullptr;
  QMenu *ContactMenu = nullptr;
  QAction *mipIgnore = nullptr;
  QByteArray ContactMenuTarget;
  bool JustCollapsed = false;
  bool HandleHDragged = false;
  bool Exiting = false;
  int EditorMinHeight = 70;
  QTimer *TrayWatch = nullptr;
};
