// SPDX-License-Identifier: GPL-3.0-or-later
#include "chatprogram.h"
#include "stringids.h"

#include "ansicodepage.h"
#include "autorun.h"
#include "configtable.h"
#include "contacticons.h"
#include "languagemenu.h"
#include "languageswitch.h"
#include "loginname.h"
#include "mainframe.h"
#include "messageeditor.h"
#include "messagenotifier.h"
#include "programfolder.h"
#include "statuspanels.h"
#include "textformat.h"
#include "visibletext.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>

#include <QTimer>
#include <cstdio>

using namespace Qt::StringLiterals;

TChatProgram::TChatProgram(const QString &programFolder)
    : Folder(programFolder), Config(ChatConfigProfile(UserAnsiCodepage())), Lang(Folder) {
  Config.OpenKey(QString::fromLatin1(ChatKeyPath));
  Config.LoadAll();
  // The sounds that ship, where the user chose none.
  const std::pair<TSetting<QString>, const char16_t *> sounds[] = {
      {ChatCfg::sound_file_new_contact, u"NewUser.wav"},
      {ChatCfg::sound_file_incoming_msg, u"NewMessage.wav"},
      {ChatCfg::sound_file_incoming_private_msg, u"NewMessage.wav"}};
  for (const auto &[id, file] : sounds) {
    if (Config.GetStr(id).isEmpty())
      Config.SetStr(id, Folder + u"Sounds/"_s + QString::fromUtf16(file));
  }
  Session = std::make_unique<TChatSession>(Config, Lang);
  connect(Session.get(), &TChatSession::HistoryWriteFailed, this, [this](const QString &file, const QString &reason) {
    MainForm->WriteLine(SeenLine(TLineKind::Failure, TPage::Conference,
                                 FillPlaceholder(Lang.GetString(Str::CannotWriteHistory), file) + u": "_s + reason));
  });
  StartLanguage(Config, Lang);

  MainForm = std::make_unique<TMainForm>(Config, Lang, Session->Contacts(), Session->CodePage(), Emoticons);
  FrontEnd = std::make_unique<TMainFrontEnd>(*MainForm, Lang);
  Session->Attach(*FrontEnd, FrontEnd.get());
  TChatSession *session = Session.get();
  connect(session, &TChatSession::StateChanged, this, [this](TChatState state, const QString &text) {
    MainForm->ShowChatState(text);
    if (EditorSend)
      EditorSend->ChatReady(state == TChatState::Ready);
  });
  connect(session, &TChatSession::NickRegistered, this, [this] { MainForm->UpdateNickPanel(); });
  connect(session, &TChatSession::RegistrationRequested, this, &TChatProgram::AskForNick);

  EditorSend = std::make_unique<TEditorSend>(*MainForm, *Session, Lang);
  TMainForm *form = MainForm.get();
  connect(form, &TMainForm::SendConferenceRequested, this, [this] { EditorSend->SendConference(); });
  connect(form, &TMainForm::SendPrivateRequested, this, [this] { EditorSend->SendPrivate(); });
  connect(form, &TMainForm::SendToPersonRequested, this,
          [this](const QString &nick) { EditorSend->SendToPerson(nick); });
  connect(&form->Notifier(), &TMessageNotifier::ReplyRequested, this,
          [this](const QString &nick, const QString &text) { EditorSend->Reply(nick, text); });
  connect(form, &TMainForm::UpdateClientsRequested, this, [this] {
    Session->UpdateClients();
    MainForm->Editor().setFocus();
  });
  connect(form, &TMainForm::ChangeUserRequested, session, &TChatSession::ChangeUser);
  connect(form, &TMainForm::IgnoreRequested, session, &TChatSession::SetIgnored);
  connect(form, &TMainForm::ExitRequested, this, [] { QCoreApplication::quit(); });
  connect(form, &TMainForm::PreferencesRequested, this, &TChatProgram::Preferences);
  Session->TellState();
  ApplyPreferences();
  auto *languageMenu = new TLanguageMenu(MainForm->LanguageMenu(), Lang);
  connect(languageMenu, &TLanguageMenu::LanguageChanged, this, &TChatProgram::ApplyLanguage);
  ApplyLanguage();
}

TFormNameEdit &TChatProgram::NameEditDialog() {
  if (!NameEdit)
    CreateNameEdit();
  return *NameEdit;
}

TFormParams &TChatProgram::ParamsDialog() {
  if (!Params)
    CreateParams();
  return *Params;
}

void TChatProgram::CreateNameEdit() {
  const auto strings = [this](int id) { return Lang.GetString(id); };
  const auto defaultHistory = [] { return TChatLog::DefaultHistoryFileName(); };
  const auto chooseHistory = [this](const QString &current, std::function<void(const QString &)> answer) {
    MainForm->History().ChooseHistoryFile(current, std::move(answer));
  };
  TNameEditHooks hooks;
  hooks.Strings = strings;
  hooks.DefaultHistoryFileName = defaultHistory;
  hooks.ChooseHistoryFile = chooseHistory;
  hooks.LoginName = [] { return LoginName(); };
  hooks.GenderIcons = {ContactIcon(0), ContactIcon(2), ContactIcon(4)};
  hooks.Place = [this](QDialog &dialog) { MainForm->PlaceDialog(dialog); };
  NameEdit = std::make_unique<TFormNameEdit>(Config, hooks, MainForm.get());
  connect(NameEdit.get(), &TFormNameEdit::NickTyped, this,
          [this](const QString &nick) { MainForm->Status().SetPanel(TStatusPanels::Nick, nick); });
  connect(NameEdit.get(), &QDialog::finished, this, &TChatProgram::RegistrationAnswered);
}

void TChatProgram::CreateParams() {
  TParamsHooks params;
  params.Strings = [this](int id) { return Lang.GetString(id); };
  params.DefaultHistoryFileName = [] { return TChatLog::DefaultHistoryFileName(); };
  params.ChooseHistoryFile = [this](const QString &current, std::function<void(const QString &)> answer) {
    MainForm->History().ChooseHistoryFile(current, std::move(answer));
  };
  params.HistoryFileNameProblem = [](const QString &name) {
    const TChatLog::TNameProblem problem = TChatLog::HistoryFileNameProblem(name);
    return std::pair(problem.TextId, problem.Argument);
  };
  params.Adapters = [this](const QString &broadcast) {
    const TNetInterfaceInfoList &Adapters = Session->UsableAdapters();
    TAdapterChoices choices;
    for (int i = 0; i < Adapters.Count(); ++i) {
      choices.Items.append(Adapters.DescribeAdapter(
          Adapters.Items(i), FillPlaceholder(Lang.GetString(Str::AdapterNumber), QString::number(i + 1)),
          Lang.GetString(Str::AdapterBroadcast)));
      choices.Broadcasts.append(DottedAddress(Adapters.Items(i).Broadcast));
    }
    if (const TNetInterfaceInfo *found = Adapters.FindByBroadcast(broadcast))
      choices.Selected = Adapters.IndexOf(*found);
    return choices;
  };
  params.Languages = [this] {
    QStringList files;
    TLanguageChoices choices;
    Lang.GetLanguages(files, choices.Names);
    choices.Selected = CurrentLanguageEntry(Lang, files);
    return choices;
  };
  params.StoreLanguage = [this](int selected, const QString &shown) { SelectLanguageEntry(Lang, selected, shown); };
  params.Place = [this](QDialog &dialog) { MainForm->PlaceDialog(dialog); };
  params.HotkeyNote = [this] { return MainForm->HotkeyNote(); };
  Params = std::make_unique<TFormParams>(Config, params, MainForm.get());
  connect(Params.get(), &QDialog::accepted, this, [this] {
    ApplyLanguage();
    ApplyPreferences();
  });
}

void TChatProgram::ApplyLanguage() {
  ::ApplyLanguage(Config, Lang, [this] {
    QtTexts.Follow(Lang);
    MainForm->ApplyTexts();
    // A dialog made later takes the texts in use when it is made.
    if (NameEdit)
      NameEdit->ApplyTexts();
    if (Params)
      Params->ApplyTexts();
    Session->TellState(); // the state text in the new language
  });
}

void TChatProgram::Preferences() {
  // The chat goes on while the dialog is open.
  ParamsDialog().open();
}

void TChatProgram::ApplyPreferences() {
  MainForm->ApplyPreferences();
  if (Config.GetBool(ChatCfg::autorun_chat))
    EnableAutorun(QCoreApplication::applicationFilePath());
  else
    DisableAutorun();
  Session->ApplyNetworkAndHistory();
  MainForm->UpdateOpenHistory();
}

TChatProgram::~TChatProgram() {
  Shutdown();
  // Nothing reaches the window once it goes, started or not.
  Session->StopReceiving();
}

void TChatProgram::AskForNick(bool registeredOnce, const QString &warning) {
  if (warning.isEmpty()) {
    OpenRegistrationDialog(registeredOnce);
    return;
  }
  // The warning first, then the dialog; the chat goes on meanwhile.
  auto *box = new QMessageBox(QMessageBox::Warning, u"Quillo Chat"_s, warning, QMessageBox::Ok, MainForm.get());
  box->setObjectName(u"NickClashWarning"_s);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setTextFormat(Qt::PlainText);
  connect(box, &QDialog::finished, this, [this, registeredOnce] { OpenRegistrationDialog(registeredOnce); });
  box->open();
}

void TChatProgram::OpenRegistrationDialog(bool registeredOnce) {
  TFormNameEdit &dialog = NameEditDialog();
  dialog.SetRegisteredOnce(registeredOnce);
  dialog.open();
}

void TChatProgram::RegistrationAnswered() {
  // The full dialog also chose the history: it takes effect now, so that a
  // first session keeps its start marker and its first lines. Either may
  // have chosen a code page that carries the nick: the nick registers in it.
  Session->ApplyNetworkAndHistory();
  // The dialog never lets a blank nick out.
  Session->AnswerRegistration(Config.GetStr(ChatCfg::user_name),
                              static_cast<uint8_t>(Config.GetInt(ChatCfg::user_gender)));
  MainForm->UpdateOpenHistory(); // the marker may have made the file
}

void TChatProgram::Start(bool minimized) {
  if (Started)
    return;
  Started = true;
  MainForm->RestorePlacement();
  MainForm->show();
  // The first activation: the second start step and, with /minimized, the
  // minimising, after the window has settled.
  QTimer::singleShot(0, MainForm.get(), [this] { ChatStart(); });
  if (minimized)
    QTimer::singleShot(0, MainForm.get(), [this] { MainForm->Frame().MinimizeWindow(); });
}

void TChatProgram::ChatStart() {
  MainForm->raise();
  MainForm->RestoreLayout();
  if (Config.GetBool(ChatCfg::first_run)) {
    for (int id : {Str::Welcome, Str::VisitHomePage})
      MainForm->WriteLine(SeenLine(TLineKind::Notice, TPage::Conference, Lang.GetString(id)));
  }
  const bool ask = !Config.GetBool(ChatCfg::save_settings) || Config.GetBool(ChatCfg::first_run) ||
                   Config.GetStr(ChatCfg::user_name).isEmpty();
  using TRegistration = TChatSession::TRegistration;
  if (Session->Start(ask ? TRegistration::Ask : TRegistration::WithNick))
    ReportReceiveBuffer("QuilloChat", Session->Transport());
  MainForm->Status().SetPanel(TStatusPanels::Address, Session->Transport().LocalAddress());
  MainForm->Status().SetPanel(TStatusPanels::HostName, Session->Transport().LocalHostName());
  MainForm->UpdateOpenHistory(); // the marker may have made the file
}

void TChatProgram::CloseHandler() {
  if (Closed)
    return;
  Closed = true;
  Session->Leave();
  MainForm->SavePosition();
}

void TChatProgram::Shutdown() {
  if (!Started || Stopped)
    return;
  Stopped = true;
  CloseHandler();
  Config.SetBool(ChatCfg::first_run, false);
  MainForm->StoreMessageFont();
  SaveSettings();
}

void TChatProgram::SaveSettings(bool tellUser) {
  if (Config.SaveAll() || SaveFailureTold)
    return;
  // Once a run: the settings live on in memory, and the next save tries again.
  SaveFailureTold = true;
  const QString text = u"Quillo Chat could not save its settings (%1): %2"_s.arg(
      QDir::toNativeSeparators(QString::fromLatin1(ChatKeyPath)), Config.LastSaveError());
  std::fprintf(stderr, "QuilloChat: %s\n", qPrintable(text));
  if (tellUser)
    Q_EMIT SaveFailed(text);
}

void TChatProgram::SaveCheckpoint() {
  if (!Started || Closed)
    return;
  MainForm->SavePosition();
  MainForm->StoreMessageFont();
  SaveSettings();
}

void TChatProgram::WatchQuit(QCoreApplication &app) { app.installEventFilter(this); }

bool TChatProgram::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Quit && watched == QCoreApplication::instance())
    MainForm->AllowClose();
  return QObject::eventFilter(watched, event);
}

void TChatProgram::EndOfSession() {
  if (!Started || Closed)
    return;
  // What must survive the end of the session is saved at once; the
  // program's own end (Shutdown) follows when the event loop has quit.
  CloseHandler();
  MainForm->StoreMessageFont();
  SaveSettings(false); // nobody is there to read a message box
}
