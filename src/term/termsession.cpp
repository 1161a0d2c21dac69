// SPDX-License-Identifier: GPL-3.0-or-later
#include "termsession.h"

#include "ansicodepage.h"
#include "blanks.h"
#include "configtable.h"
#include "loginname.h"
#include "programfolder.h"
#include "termoptions.h"
#include "textformat.h"
#include "visibletext.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// Reads the chat program's settings (never writing them) and puts the
// options over them.
TConfig &PrepareSettings(TConfig &config, const TTermOptions &options) {
  config.OpenKeyReadOnly(QString::fromLatin1(ChatKeyPath));
  config.LoadAll();
  options.ApplyTo(config);
  if (config.GetStr(ChatCfg::user_name).trimmed().isEmpty())
    config.SetStr(ChatCfg::user_name, LoginName());
  // Where the chat would keep none, the terminal keeps the usual file.
  if (config.GetStr(ChatCfg::history_file_name).isEmpty())
    config.SetStr(ChatCfg::history_file_name, TChatLog::DefaultHistoryFileName());
  return config;
}

} // namespace

TTermSession::TTermSession(const TTermOptions &options, QObject *parent)
    : QObject(parent), ProgramFolder(::ProgramFolder()), Config(ChatConfigProfile(UserAnsiCodepage())),
      Lang(ProgramFolder), Session(PrepareSettings(Config, options), Lang), FrontEnd(stdout, stderr),
      Input(TLineInput::StandardInput, true) {
  Session.Attach(FrontEnd);
  StartLanguage(Config, Lang);
  FrontEnd.NetworkErrorText = [this] { return Lang.GetString(111); };
  Session.Log().OnWriteError = [this](const QString &file, const QString &reason) {
    FrontEnd.Status(FillPlaceholder(Lang.GetString(173), file) + u": "_s + reason);
  };
  FrontEnd.PrivateMark = [this] { return Lang.GetString(115); };
  FrontEnd.BeforeOutput = [this] { Input.SuspendLine(); };
  FrontEnd.AfterOutput = [this] { Input.RestoreLine(); };
  FrontEnd.AskForNick = [this] { return AskForNick(); };
  FrontEnd.OnChatState = [this] { Drain(); };
  Session.Engine().Sender().PublicFlood().OnIdle = [this] { Drain(); };
  Session.Engine().Sender().PrivateFlood().OnIdle = [this] { Drain(); };
  Input.OnLine = [this](const QString &line) { InputLine(line); };
  Input.OnEnd = [this] {
    InputEnded = true;
    Drain();
  };
  Signals = std::make_unique<TSignalWatcher>([this] { Leave(0); });
}

TTermSession::~TTermSession() = default;

bool TTermSession::Start() {
  Session.ApplyNetworkAndHistory();
  if (!Session.Start(TChatSession::TRegistration::WithNick)) {
    FrontEnd.Status(u"quillo-term: cannot open the chat socket on UDP port %1"_s.arg(
        TUdpTransport::WirePort(Session.Transport().GetRunPort())));
    return false;
  }
  return true;
}

void TTermSession::InputLine(const QString &line) {
  if (line == u"/who") {
    PrintContacts();
    return;
  }
  if (line == u"/quit")
    Queue.push_back({TInput::Quit, {}});
  else if (line.startsWith(u"/p "))
    Queue.push_back({TInput::Private, line.mid(3)});
  else if (line.startsWith(u"//"))
    Queue.push_back({TInput::Public, line.mid(1)});
  else if (line.startsWith(u'/'))
    FrontEnd.Status(u"quillo-term: unknown command "_s + line.section(u' ', 0, 0) + u" (see --help)"_s);
  else if (!TrimBlanks(line).isEmpty())
    Queue.push_back({TInput::Public, line});
  Drain();
}

// Sends what waits in the queue, in order, as far as the chat lets it now.
void TTermSession::Drain() {
  if (Leaving)
    return;
  if (PendingLeave >= 0) {
    Leave(PendingLeave);
    return;
  }
  TChatSender &sender = Session.Engine().Sender();
  while (!Queue.empty()) {
    const TInput input = Queue.front();
    if (input.What == TInput::Quit) {
      Queue.clear();
      Leave(0);
      return;
    }
    TFloodControl &flood = input.What == TInput::Public ? sender.PublicFlood() : sender.PrivateFlood();
    // Input waits for the Ready state: during a roll call the contact list
    // is still being rebuilt, and a private message would find nobody.
    if (Session.Engine().Context().ChatState != csReady || flood.IsBusy())
      return; // the state change or the flood control's end brings us back
    Queue.pop_front();
    if (input.What == TInput::Private && !CanSendPrivately(input.Text))
      continue;
    FrontEnd.SetEditorText(input.Text);
    if (input.What == TInput::Public)
      sender.SendPublicMessage();
    else
      sender.SendPrivateMessage();
    if (Leaving)
      return;
  }
  const bool floodsIdle = !sender.PublicFlood().IsBusy() && !sender.PrivateFlood().IsBusy();
  if (InputEnded && floodsIdle)
    Leave(0);
}

void TTermSession::Leave(int status) {
  if (Leaving)
    return;
  TChatSender &sender = Session.Engine().Sender();
  if (sender.PublicFlood().IsTransmitting() || sender.PrivateFlood().IsTransmitting()) {
    PendingLeave = status; // after the message that is going out
    return;
  }
  Leaving = true;
  Session.Leave(status != ExitNickTaken);
  QCoreApplication::exit(status);
}

bool TTermSession::AskForNick() {
  const QString taken = Config.GetStr(ChatCfg::user_name);
  if (!Input.IsTerminal()) {
    FrontEnd.Status(u"quillo-term: the nick \"%1\" is already used on this network; "
                    "start again with another --nick"_s.arg(taken));
    Leave(ExitNickTaken);
    return false;
  }
  while (true) {
    const auto nick = Input.ReadLineBlocking(u"Another nick: "_s);
    if (!nick) {
      Leave(ExitNickTaken);
      return false;
    }
    if (const QString refused = RefusedNickCharacters(*nick); !refused.isEmpty()) {
      FrontEnd.Status(u"quillo-term: a nick cannot hold "_s + refused);
      continue;
    }
    if (!nick->trimmed().isEmpty()) {
      Config.SetStr(ChatCfg::user_name, nick->trimmed());
      return true;
    }
  }
}

bool TTermSession::CanSendPrivately(const QString &text) {
  // Says what is wrong, where the chat would only say that no recipient
  // was chosen.
  for (int i = 0; i < Session.Contacts().Count(); ++i) {
    if (text.startsWith(Session.Contacts().DisplayName(Session.Contacts().Items(i)) + u':'))
      return true;
  }
  const qsizetype colon = text.indexOf(u':');
  if (colon < 0)
    FrontEnd.Status(u"quillo-term: /p needs the nick and a colon before the text: /p Nick: text"_s);
  else
    FrontEnd.Status(u"quillo-term: \"%1\" is not in the chat (/who lists who is)"_s.arg(text.left(colon)));
  return false;
}

void TTermSession::PrintContacts() {
  QStringList names;
  for (const TContactInfo *contact : Session.Contacts().SortedContacts()) {
    QString name = Session.Contacts().DisplayName(*contact);
    if (contact->Hidden)
      name += u" (hidden)"_s;
    if (contact->Ignored)
      name += u" (ignored)"_s;
    names.append(name);
  }
  FrontEnd.Line(u"Present: "_s + names.join(u", "_s));
}
