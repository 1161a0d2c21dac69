// SPDX-License-Identifier: GPL-3.0-or-later
#include "termsession.h"
#include "stringids.h"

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
      Lang(ProgramFolder), Session(PrepareSettings(Config, options), Lang),
      Input(options.Send ? nullptr : std::make_unique<TLineInput>(TLineInput::StandardInput, true)),
      FrontEnd(stdout, stderr, &Lang, Input.get()), OneMessage(options.Send.has_value()),
      ReplaceUnsendable(options.ReplaceUnsendable) {
  Session.Attach(FrontEnd);
  StartLanguage(Config, Lang);
  connect(&Session, &TChatSession::HistoryWriteFailed, this, [this](const QString &file, const QString &reason) {
    FrontEnd.Problem(FillPlaceholder(Lang.GetString(Str::CannotWriteHistory), file) + u": "_s + reason);
  });
  connect(&Session, &TChatSession::StateChanged, this, [this](TChatState, const QString &text) {
    if (!text.isEmpty())
      FrontEnd.Status(u"state: "_s + text);
    Drain();
  });
  connect(&Session, &TChatSession::RegistrationRequested, this,
          [this](bool, const QString &warning) { AskForNick(warning); });
  connect(&Session, &TChatSession::Idle, this, &TTermSession::Drain);
  if (Input) {
    connect(Input.get(), &TLineInput::LineEntered, this, &TTermSession::InputLine);
    connect(Input.get(), &TLineInput::InputEnded, this, [this] {
      InputEnded = true;
      if (AskingNick)
        Leave(ExitNickTaken);
      else
        Drain();
    });
  } else {
    // The one message waits for the Ready state like a typed line; then
    // the session ends, as at the end of input.
    Queue.push_back(options.PrivateTo ? TInput{TInput::Private, *options.PrivateTo + u": "_s + *options.Send}
                                      : TInput{TInput::Public, *options.Send});
    InputEnded = true;
  }
  FrontEnd.SetQuiet(options.Quiet);
  Signals = std::make_unique<TSignalWatcher>();
  connect(Signals.get(), &TSignalWatcher::EndRequested, this, [this] { Leave(0); });
}

TTermSession::~TTermSession() = default;

bool TTermSession::Start() {
  Session.ApplyNetworkAndHistory();
  if (!Session.Start(TChatSession::TRegistration::WithNick)) {
    FrontEnd.Problem(u"quillo-term: cannot open the chat socket on UDP port %1"_s.arg(
        TUdpTransport::WirePort(Session.Transport().GetRunPort())));
    return false;
  }
  return true;
}

void TTermSession::InputLine(const QString &line) {
  if (AskingNick) {
    AnswerNick(line);
    return;
  }
  if (line == u"/who") {
    PrintContacts();
    return;
  }
  if (line == u"/help") {
    for (const QString &command : TermCommandsText().split(u'\n', Qt::SkipEmptyParts))
      FrontEnd.Answer(command);
    return;
  }
  if (line == u"/q" || line == u"/query" || line.startsWith(u"/q ") || line.startsWith(u"/query ")) {
    Query(line.section(u' ', 1).trimmed());
    return;
  }
  if (line.startsWith(u"/ignore ") || line.startsWith(u"/unignore ")) {
    Ignore(line.section(u' ', 1).trimmed(), line.startsWith(u"/ignore "));
    return;
  }
  // A newcomer's first word would go to everybody: on a terminal it is
  // sent only when typed a second time.
  const bool helpWord = line == u"help" || line == u"?";
  if (helpWord && Input && Input->IsEditing() && std::exchange(HintedWord, line) != line) {
    FrontEnd.Problem(u"quillo-term: \"%1\" would go to everybody; /help lists the commands "
                     "(type it again to send it)"_s.arg(line));
    return;
  }
  HintedWord.clear();
  if (line == u"/quit")
    Queue.push_back({TInput::Quit, {}});
  else if (line.startsWith(u"/p "))
    Queue.push_back({TInput::Private, line.mid(3)});
  else if (line.startsWith(u'/') && !line.startsWith(u"//"))
    FrontEnd.Problem(u"quillo-term: unknown command "_s + line.section(u' ', 0, 0) + u" (see --help)"_s);
  else
    QueueText(line.startsWith(u"//") ? line.mid(1) : line);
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
  while (!Queue.empty()) {
    const TInput input = Queue.front();
    if (input.What == TInput::Quit) {
      Queue.clear();
      Leave(0);
      return;
    }
    // Input waits for the Ready state: during a roll call the contact list
    // is still being rebuilt, and a private message would find nobody.
    if (!Session.IsReady() || Session.IsBusy())
      return; // the state change or the sender's Idle brings us back
    Queue.pop_front();
    // What the code page cannot carry would go as "?": a script is stopped
    // unless it allowed that, a typed line goes with a word.
    if (const QString lost = Unsendable(input.Text); !lost.isEmpty()) {
      const QString said = u"quillo-term: %1 cannot carry %2"_s.arg(Session.CodePage().Name(), lost);
      if (OneMessage && !ReplaceUnsendable) {
        FrontEnd.Problem(said + u"; nothing was sent (--replace-unsendable sends them as \"?\")"_s);
        Queue.clear();
        Leave(ExitUnsendable);
        return;
      }
      FrontEnd.Problem(said + u"; sent as \"?\""_s);
    }
    ErrorsBeforeSending = FrontEnd.ErrorLines();
    TSendOutcome outcome = TSendOutcome::NoRecipient;
    if (input.What == TInput::Public) {
      outcome = Session.SendPublic(input.Text, {});
    } else if (CanSendPrivately(input.Text)) {
      const TAddressForm form = ParseAddressForm(input.Text);
      outcome = Session.SendPrivate(form.Address, form.Body, {});
    }
    NotSent = NotSent || outcome != TSendOutcome::Sent;
  }
  if (InputEnded && !Session.IsBusy())
    Leave(0);
}

QString TTermSession::Unsendable(const QString &text) {
  QString lost;
  for (const auto &[at, length] : Session.CodePage().Unsendable(text)) {
    const QString part = text.mid(at, length);
    if (!lost.contains(part))
      lost += part;
  }
  return lost;
}

void TTermSession::Leave(int status) {
  if (Leaving)
    return;
  if (Session.IsSending()) {
    PendingLeave = status; // after the message that is going out
    return;
  }
  Leaving = true;
  // --send: a part the network refused shows as an error line.
  if (OneMessage && status == 0 && (NotSent || FrontEnd.ErrorLines() > ErrorsBeforeSending || !Queue.empty()))
    status = ExitNotSent;
  Session.Leave(status != ExitNickTaken);
  QCoreApplication::exit(status);
}

void TTermSession::AskForNick(const QString &warning) {
  if (!warning.isEmpty())
    FrontEnd.Problem(warning);
  const QString taken = Config.GetStr(ChatCfg::user_name);
  if (!Input || !Input->IsTerminal()) {
    FrontEnd.Problem(u"quillo-term: the nick \"%1\" is already used on this network; "
                     "start again with another --nick"_s.arg(taken));
    Leave(ExitNickTaken);
    return;
  }
  AskingNick = true;
  Input->Ask(u"Another nick: "_s);
}

void TTermSession::AnswerNick(const QString &line) {
  const QString nick = line.trimmed();
  if (const QString refused = RefusedNickCharacters(line); !refused.isEmpty())
    FrontEnd.Problem(u"quillo-term: a nick cannot hold "_s + refused);
  if (nick.isEmpty() || !RefusedNickCharacters(line).isEmpty()) {
    Input->Ask(u"Another nick: "_s);
    return;
  }
  AskingNick = false;
  Input->EndQuestion();
  Session.AnswerRegistration(nick, static_cast<uint8_t>(Config.GetInt(ChatCfg::user_gender)));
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
    FrontEnd.Problem(u"quillo-term: /p needs the nick and a colon before the text: /p Nick: text"_s);
  else
    FrontEnd.Problem(u"quillo-term: \"%1\" is not in the chat (/who lists who is)"_s.arg(text.left(colon)));
  return false;
}

void TTermSession::Ignore(const QString &nick, bool ignore) {
  const TContactInfo *contact = Session.Contacts().FindByDisplayName(nick);
  if (!contact || !Session.SetIgnored(contact->Nick, ignore)) {
    FrontEnd.Problem(u"quillo-term: \"%1\" is not in the chat (/who lists who is)"_s.arg(nick));
    return;
  }
  FrontEnd.Answer((ignore ? u"Ignoring %1"_s : u"No longer ignoring %1"_s).arg(nick));
}

void TTermSession::QueueText(const QString &text) {
  if (TrimBlanks(text).isEmpty())
    return;
  if (QueryNick.isEmpty())
    Queue.push_back({TInput::Public, text});
  else
    Queue.push_back({TInput::Private, QueryNick + u": "_s + text});
}

void TTermSession::Query(const QString &nick) {
  if (nick.isEmpty()) {
    QueryNick.clear();
    FrontEnd.Answer(u"Lines go to everybody"_s);
  } else if (Session.Contacts().FindByDisplayName(nick)) {
    QueryNick = nick;
    FrontEnd.Answer(u"Lines go to %1 alone (/q alone: to everybody)"_s.arg(nick));
  } else {
    FrontEnd.Problem(u"quillo-term: \"%1\" is not in the chat (/who lists who is)"_s.arg(nick));
    return;
  }
  if (Input)
    Input->SetPrompt(QueryNick.isEmpty() ? u"> "_s : QueryNick + u"> "_s);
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
  FrontEnd.Answer(u"Present: "_s + names.join(u", "_s));
}
