// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "chatsession.h"
#include "config.h"
#include "editorsend.h"
#include "emoticons.h"
#include "langcontrol.h"
#include "mainform.h"
#include "mainfrontend.h"
#include "nameeditdialog.h"
#include "paramsdialog.h"
#include "qttranslations.h"

#include <QCoreApplication>

#include <memory>

// The chat program's objects, created in order and wired together: the
// settings, code page, language, contacts, history and transport, the main
// window, and the chat engine between them.
class TChatProgram : public QObject {
  Q_OBJECT

public:
  // `programFolder` holds Language/ and Sounds/ and ends in "/".
  explicit TChatProgram(const QString &programFolder);
  ~TChatProgram();

  // Shows the window, opens the network and starts the registration.
  void Start(bool minimized);
  // The orderly exit: leaves the chat, writes the history's end marker and
  // keeps what the user set.
  void Shutdown();
  // The end of the user's session (the session manager, or a signal): leaves
  // the chat and saves the settings at once, before the program ends.
  void EndOfSession();
  // The session manager's save request: a checkpoint, not the end. The
  // settings are saved and the chat goes on.
  void SaveCheckpoint();
  // From here on every request to quit ends the program, the window's
  // close rule notwithstanding: the application's quit (the session
  // manager's last word included) is no close box that minimises.
  void WatchQuit(QCoreApplication &app);

Q_SIGNALS:
  // Once a run, with the reason, when the settings could not be saved (a
  // full disk, a read-only folder); the program shows it to the user.
  void SaveFailed(const QString &text);

public:
  // The texts of the language in use into all windows.
  void ApplyLanguage();

  TMainForm &Form() { return *MainForm; }
  const TContactList &ContactList() const { return Session->Contacts(); }
  // The dialogs, made the first time they are needed.
  TFormNameEdit &NameEditDialog();
  TFormParams &ParamsDialog();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void SaveSettings(bool tellUser = true);
  void CloseHandler();
  // The second start step, once the window is up: registration and the start lines.
  void ChatStart();
  // The engine asks for a nick: the warning (a clash), then the dialog.
  void AskForNick(bool registeredOnce, const QString &warning);
  void OpenRegistrationDialog(bool registeredOnce);
  void RegistrationAnswered();
  void CreateNameEdit();
  void CreateParams();
  // The preferences command: the dialog, then (when accepted) the new
  // settings at work.
  void Preferences();
  // The settings into the window, the autostart entry, the destination and
  // the history.
  void ApplyPreferences();

  QString Folder;
  TConfig Config;
  TLangControl Lang;
  TQtTranslations QtTexts; // Qt's own texts in the chat's language
  TEmoticonStorage Emoticons;
  std::unique_ptr<TChatSession> Session;
  std::unique_ptr<TMainForm> MainForm;
  std::unique_ptr<TMainFrontEnd> FrontEnd;
  std::unique_ptr<TEditorSend> EditorSend;
  std::unique_ptr<TFormNameEdit> NameEdit;
  std::unique_ptr<TFormParams> Params;
  bool Started = false;
  bool Closed = false; // the close handler has run
  bool Stopped = false;
  bool SaveFailureTold = false;
};
