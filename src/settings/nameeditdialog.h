// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QIcon>

#include <array>
#include <functional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TConfig;

// What the registration dialog needs from the rest of the program.
struct TNameEditHooks {
  std::function<QString(int)> Strings; // the texts by string id
  std::function<QString()> DefaultHistoryFileName;
  // Asks, and answers later with the chosen path.
  std::function<void(const QString &current, std::function<void(const QString &)>)> ChooseHistoryFile;
  std::function<QString()> LoginName;
  std::function<void()> Beep;
  std::function<void(QDialog &)> Place; // centres the dialog over the main window
  std::array<QIcon, 3> GenderIcons;     // undefined, male, female
};

// The registration dialog: the nick and gender the chat registers with
// and, until the first registration of the run (full mode), the history
// options and "Don't ask me again". It edits the settings only; a blank
// nick cannot leave it.
class TFormNameEdit : public QDialog {
  Q_OBJECT

public:
  static constexpr int MaxNickLength = 32;

  TFormNameEdit(TConfig &config, TNameEditHooks hooks, QWidget *parent = nullptr);

  // Set once the first registration of the run has started: short mode.
  void SetRegisteredOnce(bool registeredOnce) { RegisteredOnce = registeredOnce; }

  // Puts the settings into the controls (done each time it is shown).
  void LoadControls();
  // The settings from the controls; false (nothing stored) for a blank nick.
  bool StoreControls();
  void ApplyTexts();

  // The hint under the nick: shown while it says something.
  QLabel *NickHint() const { return lblNickHint; }

Q_SIGNALS:
  // The nick as typed so far, for the status bar's nick panel (while
  // `show_nic_at_statusbar` holds).
  void NickTyped(const QString &nick);

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  // Gives every control the name it is found by (tests, accessibility tools).
  void NameControls();
  QLineEdit *edNick = nullptr;
  QRadioButton *rbUndefined = nullptr, *rbMale = nullptr, *rbFemale = nullptr;
  QCheckBox *cbEnableHistory = nullptr;
  QLineEdit *edHistoryFileName = nullptr;
  QToolButton *btHistoryFileSelect = nullptr;
  QCheckBox *cbSaveSettings = nullptr;
  QPushButton *btRegister = nullptr;
  QGroupBox *gbHistory = nullptr;
  bool RegisteredOnce = false;
  bool CodePageSettled = false; // the code page was asked about for this closing
  void NickChanged();
  void HistoryToggled();

  TConfig &Config;
  TNameEditHooks Hooks;
  QLabel *lblNick = nullptr, *lblHistoryFileName = nullptr;
  QLabel *lblNickHint = nullptr; // why a character was refused, or why OK is off
  void FitWidth();
  QGroupBox *gbGender = nullptr;
  std::array<QLabel *, 3> GenderPictures{};
  QFrame *HLine = nullptr;
};
