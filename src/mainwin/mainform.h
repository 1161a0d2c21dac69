// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "chatcore.h"
#include "consolewriter.h"
#include "desktopopener.h"
#include "historycommands.h"

#include <QMainWindow>

#include <functional>
#include <optional>
#include <utility>

class QMenu;
class TColorMenuCtrl;
class TCodePage;
class TConfig;
class TConsolePage;
class TContactList;
class TContactMenu;
class TEditCommands;
class TEmoticonStorage;
class TFontCommands;
class TLangControl;
class TLinkHandler;
class TMainActions;
class TMainFrame;
class TMainLayout;
class TMessageNotifier;
class TMessageEditor;
class TPersonPages;
class TStatusPanels;

// The chat program's main window. It composes its panels (TMainLayout),
// its frame on the desktop (TMainFrame: tray, minimising, popup, hotkey)
// and its commands (TMainActions), and the console's controllers that
// work on the pages and the editor. It knows nothing of the network: the
// commands that reach the chat are signals the program connects.
class THistoryWindow;

class TMainForm : public QMainWindow {
  Q_OBJECT

public:
  // `codePage`: the one texts travel in, which the history is written in
  // and links are read in.
  TMainForm(TConfig &config, const TLangControl &lang, const TContactList &contacts, const TCodePage &codePage,
            const TEmoticonStorage &emoticons, QWidget *parent = nullptr);
  ~TMainForm() override;
  // File > History...: the history window, made when first asked for.
  void ShowHistoryWindow();

  // The parts the program and the engine's views work with.
  TMainFrame &Frame() const { return *WindowFrame; }
  TMessageNotifier &Notifier() const { return *MessageNotifier; }
  TConsoleWriter &Writer() { return ConsoleWriter; }
  TChatCore &Core() { return ChatCore; }
  TConsolePage &Page(TPage page) const;
  // The page in front: Conference, Private, or a person's (as Private).
  TPage CurrentPage() const;
  TConsolePage &CurrentConsolePage() const;
  // Writes a line into its page, and a private message into its person's
  // page as well.
  void WriteLine(const TConsoleLine &line);
  // The conversations with single persons.
  TPersonPages &People() const { return *PersonPages; }
  // Brings up the page of the conversation with `nick`.
  void OpenConversation(const QString &nick);
  TMessageEditor &Editor() const;
  TEditCommands &EditCommands() const { return *Edit; }
  TStatusPanels &Status() const { return *StatusPanels; }
  THistoryCommands &History() { return HistoryCommands; }
  QMenu &LanguageMenu() const;
  // The colour of the user's own messages (0x00BBGGRR).
  int32_t MessageColor() const { return OwnColor; }

Q_SIGNALS:
  // Commands that reach the chat engine and the program.
  void SendConferenceRequested();
  void SendPrivateRequested();
  // The send key or button on the page of the conversation with `nick`.
  void SendToPersonRequested(const QString &nick);
  void UpdateClientsRequested();
  void ChangeUserRequested();
  // The contact menu's "Ignore" for the contact with `nick`.
  void IgnoreRequested(const QByteArray &nick, bool ignored);
  void PreferencesRequested();
  // The program ends (after "Exit", or a close that does not minimise).
  void ExitRequested();

public:
  void UpdateNickPanel();
  // "Open History" is offered while the history file exists.
  void UpdateOpenHistory();
  // The desktop could not open a link or the history: an error line with the reason.
  // "Cannot open …" on the page in front, with why; `whatToInstall` is the
  // text for a desktop without a program for it.
  void ReportOpenFailure(const QString &target, TOpenFailure why, int whatToInstall);
  void ShowChatState(const QString &text);
  void Antiboss();
  // "Exit": closes the window for good, whatever `minimize_on_close` says.
  void Exit();
  // The program is ending: a close is no longer turned into minimising.
  void AllowClose() { Exiting = true; }

  // The window's placement and panel sizes in the settings, and back:
  // the normal rectangle at creation, the rest once the window is shown.
  void SavePosition();
  void RestorePlacement();
  void RestoreLayout();

  // How the hotkey works here, when not as a plain key grab (for the preferences).
  QString HotkeyNote() const { return HotkeyHint; }

  // Centres a dialog over the window, or on the screen when it would not fit.
  void PlaceDialog(QWidget &dialog) const;

  // Texts of the current language on menus, hints and captions.
  void ApplyTexts();
  // Makes the window follow the settings (tray, font, antiboss, ...), and
  // keeps the message font and colour in them.
  void ApplyPreferences();
  void StoreMessageFont();

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  void ConnectCommands();
  void ConnectPersonPages();
  // Makes a page take the font, link clicks and context menu of the others.
  void ConnectPage(TConsolePage &page);
  // The contact list's double click comes after its first click addressed
  // the contact in the editor: that addressing is taken back.
  void RememberBeforeAddress();
  void UndoAddressOfDoubleClick();
  // Ctrl+Tab, Ctrl+Shift+Tab: the next or previous page that shows.
  void StepPage(int by);
  void BuildToolRow();
  void ApplyImages();
  // The history file the settings name, "~" expanded.
  QString HistoryFile() const;
  void SetMessageColor(int32_t color);
  // The status bar's hotkey panel: the key and how it works, if at all.
  enum class THotkeyWay { Grab, Portal, Unavailable };
  // `described`: how the desktop's portal names the key it gave.
  void ShowHotkeyState(uint16_t code, THotkeyWay way, const QString &described = {});
  void SaveSession();
  void ShowAbout();

  TConfig &Config;
  const TLangControl &Lang;
  const TContactList &Contacts;
  const TCodePage &CodePage;
  const TEmoticonStorage &Emoticons;
  TConsoleWriter ConsoleWriter;
  TChatCore ChatCore;
  THistoryCommands HistoryCommands;
  TMainLayout *Layout = nullptr;
  TMainFrame *WindowFrame = nullptr;
  TMessageNotifier *MessageNotifier = nullptr;
  TMainActions *Actions = nullptr;
  TStatusPanels *StatusPanels = nullptr;
  TEditCommands *Edit = nullptr;
  TFontCommands *Font = nullptr;
  TColorMenuCtrl *Color = nullptr;
  TLinkHandler *Links = nullptr;
  TDesktopOpener *Opener = nullptr; // the history file in the desktop's editor
  TContactMenu *ContactMenu = nullptr;
  TPersonPages *PersonPages = nullptr;
  struct TBeforeAddress {
    QString Text;
    int Start = 0;
    int End = 0;
    qint64 At = 0; // ms since the epoch
  };
  std::optional<TBeforeAddress> BeforeAddress;
  THistoryWindow *HistoryWindow = nullptr;
  class QToolButton *btEmoticons = nullptr;
  class QToolButton *btColor = nullptr;
  class QMenu *EmoticonMenu = nullptr;
  int32_t OwnColor = 0;
  bool ImagesApplied = false; // the pictures come once the window has shown
  QString HotkeyHint;
  struct THotkeyShown {
    uint16_t Code;
    THotkeyWay Way;
    QString Described;
  };
  std::optional<THotkeyShown> HotkeyShown;
  bool Exiting = false;
  bool DesktopFileNamed = false; // on the window, at its first show
};
