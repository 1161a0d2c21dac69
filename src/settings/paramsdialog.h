// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settingbinding.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TAddressListEdit;
class TSoundPlayer;
class TConfig;
class THotKeyEdit;

// The network adapters as the Network page offers them.
struct TAdapterChoices {
  QStringList Items;      // one description per adapter
  QStringList Broadcasts; // the dotted broadcast address of each
  int Selected = -1;      // the adapter of `broadcast_ip`; -1 with no adapter
};

// The languages as the Language page offers them.
struct TLanguageChoices {
  QStringList Names;
  int Selected = -1; // the language in use; -1 when it is not on offer
};

// What the preferences dialog needs from the rest of the program.
struct TParamsHooks {
  std::function<QString(int)> Strings; // the texts by string id
  std::function<QString()> DefaultHistoryFileName;
  // Choosers ask and answer later with the chosen path (empty: cancelled),
  // so that the dialog goes on meanwhile.
  using TFileAnswer = std::function<void(const QString &)>;
  std::function<void(const QString &current, TFileAnswer)> ChooseHistoryFile;
  // What is wrong with a history file name: a text id (-1: nothing) and
  // what fills its "%s".
  std::function<std::pair<int, QString>(const QString &)> HistoryFileNameProblem;
  std::function<void(const QString &path)> PlaySound;                  // a sound row's file, to listen to
  std::function<TAdapterChoices(const QString &broadcastIp)> Adapters; // enumerated again at each call
  std::function<TLanguageChoices()> Languages;
  std::function<void(int selected, const QString &shownName)> StoreLanguage;
  std::function<void(QDialog &)> Place; // over the main window
  // How the hotkey works here when not as a plain key grab (empty: it does).
  std::function<QString()> HotkeyNote;
  // Dialogs, replaceable so that tests can answer them.
  std::function<void(QWidget *parent, const QString &title, const QString &filter, const QString &start, TFileAnswer)>
      OpenSoundFile;
  std::function<void(QWidget *parent, const QString &caption, const QString &text)> Warn;
};

// The preferences dialog: almost every setting of the chat on eight pages.
// It loads its controls from the settings each time it is shown and stores
// them back when it closes with OK; the caller applies them.
class TFormParams : public QDialog {
  Q_OBJECT

public:
  enum TPage { pgGeneral, pgView, pgPopups, pgSounds, pgNetwork, pgHistory, pgAntiboss, pgLanguage };

  TFormParams(TConfig &config, TParamsHooks hooks, QWidget *parent = nullptr);

  void LoadControls();
  // True when the history file name may be used (or history is off);
  // otherwise warns and brings the file name forward.
  bool CheckHistoryFileName();
  void StoreControls();
  void ApplyTexts();
  // Every enabling rule, as after loading.
  void UpdateEnabling();
  void SelectSoundFile();
  void PlaySelectedSound();
  void ShowSoundProblem(int textId);

  // Whether the last closing stored the settings (OK, not Cancel).
  bool SettingsStored() const { return Stored; }
  // The room on the screen for the dialog, its frame taken off.
  QSize Room() const;

protected:
  void showEvent(QShowEvent *event) override;
  void done(int result) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QWidget *BuildGeneral();
  QWidget *BuildView();
  QWidget *BuildPopups();
  QWidget *BuildSounds();
  QWidget *BuildNetwork();
  QWidget *BuildHistory();
  QWidget *BuildAntiboss();
  QWidget *BuildLanguage();
  void SelectedAdapterToIP();
  void ShowWirePort();
  QString Text(int id) const;
  // Every control that shows a setting or a text: one table for loading,
  // storing and the texts.
  void BuildBindings();

  // Gives every control the name it is found by (tests, accessibility
  // tools): the name of its member.
  void NameControls();

  bool Stored = false;
  bool CodePageSettled = false; // the nick was asked about for this closing

  QTabWidget *pcPref = nullptr;
  class QScrollArea *Scroll = nullptr;
  QPushButton *btOK = nullptr, *btCancel = nullptr;
  // General
  THotKeyEdit *hkAppHotkey = nullptr;
  QComboBox *cbSendMsgKey = nullptr;
  QLabel *lblPrivatePages = nullptr;
  QComboBox *cbPrivatePages = nullptr;
  QCheckBox *cSaveUserSettings = nullptr, *cAutorun = nullptr, *cTrayIcon = nullptr, *cNoButtonOnTaskbar = nullptr;
  // Window
  QCheckBox *cBlink = nullptr, *cSnap = nullptr, *cMoveInsideDesktop = nullptr, *cMinimizeOnClose = nullptr;
  QSpinBox *seTimesToBlink = nullptr, *seThreshold = nullptr;
  // Popups
  QCheckBox *cPopups = nullptr, *cPopupOnEnterLeave = nullptr, *cPopupOnPrivate = nullptr, *cAnimatedPopups = nullptr;
  QSpinBox *seTimeToShowPopup = nullptr;
  // Sounds
  QCheckBox *cEnableSounds = nullptr, *cSoundIfInactive = nullptr;
  QTreeWidget *lvSoundFiles = nullptr;
  QPushButton *btSelectSoundFile = nullptr, *btPlaySound = nullptr;
  QLabel *lblSoundProblem = nullptr;
  // Network
  QComboBox *cbAdapters = nullptr;
  TAddressListEdit *edIP = nullptr; // where datagrams go: one address or several
  QSpinBox *sePort = nullptr;
  QPushButton *btDefIP = nullptr, *btDefPort = nullptr;
  QLabel *lblWirePort = nullptr;   // the port as a firewall rule names it
  QComboBox *cbCodePage = nullptr; // the code page texts travel in
  // History
  QCheckBox *cHistory = nullptr, *cHistoryLimit = nullptr;
  QLineEdit *edHistoryFile = nullptr;
  QToolButton *btHistoryFileSelect = nullptr;
  QSpinBox *seFileSizeLimit = nullptr;
  // Antiboss
  QCheckBox *cAntiboss = nullptr, *cAntibossHotkey = nullptr;
  QComboBox *cbAntibossAction = nullptr, *cbAntibossHotkey = nullptr;
  QComboBox *cbNotificationStyle = nullptr;
  // Language
  QListWidget *lbLanguage = nullptr;

  TConfig &Config;
  TParamsHooks Hooks;
  QStringList AdapterBroadcasts;
  TSoundPlayer *Player = nullptr; // made at the first sound played
  std::vector<TSettingBinding> Bindings;
  QLabel *lblHotkeyToRestore, *lblSendMsgKey, *lblTimesToBlink, *lblThreshold, *lblSecondsToShowPopup, *lblIP, *lblPort,
      *lblHistoryFileName, *lblAntibossAction, *lblNotificationStyle, *lblHotkeyNote, *lblCodePage, *lblCodePageNote;
};
