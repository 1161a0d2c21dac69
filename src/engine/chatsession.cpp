// SPDX-License-Identifier: GPL-3.0-or-later
#include "chatsession.h"
#include "stringids.h"

#include "config.h"
#include "configtable.h"
#include "langcontrol.h"
#include "timestamp.h"
#include "visibletext.h"

#include <QLocale>

using namespace Qt::StringLiterals;

TChatSession::TChatSession(TConfig &config, const TLangControl &lang, std::function<QDateTime()> now,
                           size_t receiveQueue)
    : Config(config), Lang(lang), Now(now ? std::move(now) : [] { return QDateTime::currentDateTime(); }),
      Codes(std::make_unique<TCodePage>(config.GetStr(ChatCfg::wire_codepage))),
      ContactList(std::make_unique<TContactList>(
          [codes = Codes.get()](const QByteArray &nick) { return VisibleControls(codes->Decode(nick)); })),
      History(std::make_unique<TChatLog>(*Codes, Now)), ReceivePath(std::make_unique<TReceiveNotifier>(UdpTransport)) {
  UdpTransport.SetRunPort(config.GetInt(ChatCfg::udp_port));
  ReceivePath->SetQueueLimit(receiveQueue);
  connect(History.get(), &TChatLog::WriteFailed, this, &TChatSession::HistoryWriteFailed);
}

TChatSession::~TChatSession() {
  // The reading thread goes before what it hands datagrams to.
  ReceivePath->Terminate();
}

void TChatSession::Attach(IConsoleView &console, IAttentionView *attention) {
  Q_ASSERT(!ChatEngine);
  ChatEngine = std::make_unique<TChatEngine>(Config, UdpTransport, *ContactList, *History, Lang, *Codes, console, Now);
  ChatEngine->Notifications().SetView(attention);
  ChatEngine->ListenTo(*ReceivePath);
  ChatEngine->ListenTo(UdpTransport);
  TPresence &presence = ChatEngine->Presence();
  connect(&presence, &TPresence::StateChanged, this, &TChatSession::StateChanged);
  connect(&presence, &TPresence::RegistrationRequested, this, &TChatSession::RegistrationRequested);
  connect(&presence, &TPresence::NickRegistered, this, &TChatSession::NickRegistered);
  connect(&ChatEngine->Sender(), &TChatSender::Idle, this, &TChatSession::Idle);
}

void TChatSession::ApplyNetworkAndHistory() {
  if (Codes->Name().compare(Config.GetStr(ChatCfg::wire_codepage).trimmed(), Qt::CaseInsensitive) != 0) {
    const QByteArray oldNick = ChatEngine ? ChatEngine->Context().OwnNick() : QByteArray();
    Codes->Use(Config.GetStr(ChatCfg::wire_codepage));
    if (ChatEngine && Opened)
      ChatEngine->Presence().NickBytesChanged(oldNick);
  }
  AdapterList.RefreshUsable();
  QString broadcast = Config.GetStr(ChatCfg::broadcast_ip);
  UdpTransport.SetDestinations(ChooseDestinations(broadcast, AdapterList));
  Config.SetStr(ChatCfg::broadcast_ip, broadcast);
  History->SetLogFileName(Config.GetStr(ChatCfg::history_file_name));
  History->SetSizeLimitKb(Config.GetBool(ChatCfg::history_limited) ? Config.GetInt(ChatCfg::history_fsize_limit) : 0);
  History->SetEnabled(Config.GetBool(ChatCfg::history_enabled));
}

bool TChatSession::Start(TRegistration registration) {
  Q_ASSERT(ChatEngine);
  if (Started)
    return Opened;
  Started = true;
  TPresence &presence = ChatEngine->Presence();
  int error = 0;
  Opened = UdpTransport.OpenSocket(error);
  if (!Opened) {
    // Nothing can be sent: the session waits in the Connecting state.
    ChatEngine->Context().WriteError(Str::CantCreateSocket, error, true);
    presence.SetChatState(TChatState::Connecting);
    return false;
  }
  presence.SetChatState(TChatState::Connecting);
  ReceivePath->Resume();
  MarkerDue = true;
  WriteStartLines();
  if (registration == TRegistration::Ask) {
    presence.ChangeUser();
  } else {
    presence.StartRegistration();
    History->LogMarker(Lang.GetString(Str::NewSessionStarted), false);
    MarkerDue = false;
  }
  return true;
}

void TChatSession::AnswerRegistration(const QString &nick, uint8_t gender) {
  if (std::exchange(MarkerDue, false))
    History->LogMarker(Lang.GetString(Str::NewSessionStarted), false);
  ChatEngine->Presence().AnswerRegistration(nick, gender);
}

void TChatSession::WriteStartLines() {
  const QDateTime now = Now();
  const QLocale locale = QLocale::system();
  const QString stamp = locale.toString(now.date(), ShortDateFormat()) + u", "_s +
                        locale.toString(now.time(), LongTimeFormat()) + u" - "_s;
  for (const auto &[page, id] :
       {std::pair{TPage::Conference, Str::NewConferenceStarted}, {TPage::Private, Str::NewPrivateSessionStarted}}) {
    TConsoleLine line;
    line.Page = page;
    line.WithTime = false;
    line.AlwaysScroll = true;
    line.Text = stamp + Lang.GetString(id);
    ChatEngine->Context().Write(line);
  }
}

void TChatSession::Leave(bool sayGoodbye) {
  if (Left || !Started)
    return;
  Left = true;
  // What reached the program is shown and kept before the session's end
  // is written (a message that came just before the end of the session).
  ReceivePath->Finish(FinishMs);
  if (!Opened)
    return;
  if (sayGoodbye)
    ChatEngine->Presence().SendLeave();
  int error = 0;
  if (!UdpTransport.CloseSocket(error))
    ChatEngine->Context().WriteError(Str::CantCloseSocket, error, true);
  if (!std::exchange(MarkerDue, false)) // a session the history saw begin
    History->LogMarker(Lang.GetString(Str::SessionFinished), true);
}

void TChatSession::StopReceiving() { ReceivePath->Terminate(); }

TSendOutcome TChatSession::SendPublic(const QString &text, const TMessageStyle &style) {
  return ChatEngine->Sender().SendPublic(text, style);
}

TSendOutcome TChatSession::SendPrivate(const QString &recipient, const QString &text, const TMessageStyle &style) {
  return ChatEngine->Sender().SendPrivate(recipient, text, style);
}

void TChatSession::UpdateClients() { ChatEngine->Presence().UpdateClients(); }

void TChatSession::ChangeUser() { ChatEngine->Presence().ChangeUser(); }

bool TChatSession::SetIgnored(const QByteArray &nick, bool ignored) { return ContactList->SetIgnored(nick, ignored); }

void TChatSession::TellState() { ChatEngine->Presence().TellState(); }

TChatState TChatSession::State() const {
  return ChatEngine ? ChatEngine->Presence().ChatState() : TChatState::Starting;
}

bool TChatSession::IsReady() const { return State() == TChatState::Ready; }

bool TChatSession::IsBusy() const { return ChatEngine && ChatEngine->Sender().IsBusy(); }

bool TChatSession::IsSending() const { return ChatEngine && ChatEngine->Sender().IsTransmitting(); }

const TNetInterfaceInfoList &TChatSession::UsableAdapters() {
  AdapterList.RefreshUsable();
  return AdapterList;
}
