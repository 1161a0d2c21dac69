// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A chat engine on fakes: datagrams in and out of a queue, a front end that
// writes down what it is asked, and a clock the test moves.

#include "chatengine.h"
#include "chatlog.h"
#include "codepage.h"
#include "config.h"
#include "configtable.h"
#include "contactlist.h"
#include "datagramchannel.h"
#include "dispatcher.h"
#include "langcontrol.h"

#include <QDateTime>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

class TFakeChannel : public IDatagramChannel {
public:
  std::deque<TChatDatagram> Incoming;
  std::vector<TChatDatagram> Sent;
  int FailReceiveWith = 0; // an errno to fail the next receive with
  int FailSendWith = 0;    // an errno to fail every send with

  bool ReceiveDatagram(TChatDatagram &buffer, int &error) override {
    if (FailReceiveWith) {
      error = std::exchange(FailReceiveWith, 0);
      return false;
    }
    if (Incoming.empty()) {
      error = EAGAIN;
      return false;
    }
    buffer = Incoming.front();
    Incoming.pop_front();
    return true;
  }
  bool SendDatagram(const TChatDatagram &datagram, int &error) override {
    if (FailSendWith) {
      error = FailSendWith;
      return false;
    }
    Sent.push_back(datagram);
    return true;
  }
  std::vector<uint8_t> SentTypes() const {
    std::vector<uint8_t> types;
    for (const TChatDatagram &d : Sent)
      types.push_back(GetMsgType(d));
    return types;
  }
};

class TFakeFrontEnd : public IConsoleView, public IAttentionView {
public:
  QStringList Calls; // one line per call, e.g. "system Conference <Anna> entering chat..."
  bool Obscured = false, MinimizedOrHidden = false, Active = true;
  int Unread = 0; // the unread count the attention events added up to
  QString State;
  std::function<void(bool)> OnRegistrationDialog; // may change the settings
  bool GiveUpRegistering = false;
  std::vector<TConsoleLine> Lines;
  std::function<void()> Wrote; // after each line

  static QString PageName(TPage page) {
    return page == TPage::Conference ? QStringLiteral("Conference") : QStringLiteral("Private");
  }
  QStringList CallsStartingWith(const QString &prefix) const {
    QStringList found;
    for (const QString &call : Calls) {
      if (call.startsWith(prefix))
        found.append(call);
    }
    return found;
  }

  void WriteLine(const TConsoleLine &line) override {
    Lines.push_back(line);
    const QString page = PageName(line.Page);
    switch (line.Kind) {
    case TLineKind::Message:
      Calls.append(QStringLiteral("message %1 %2%3%4 nick=%5 to=%6 color=%7 text=%8")
                       .arg(page, line.IsPrivate ? QStringLiteral("private") : QStringLiteral("public"),
                            line.IsOwn ? QStringLiteral(" own") : QString(),
                            line.IsContinuation ? QStringLiteral(" continued") : QString(), line.Nick, line.Recipient)
                       .arg(line.Color, 0, 16)
                       .arg(line.Text));
      break;
    case TLineKind::System:
      Calls.append(QStringLiteral("system %1 %2").arg(page, line.Text));
      break;
    case TLineKind::Notice:
      Calls.append(QStringLiteral("notice %1 %2").arg(page, line.Text));
      break;
    case TLineKind::Error:
      Calls.append(QStringLiteral("error %1 %2 #%3").arg(page, line.Text).arg(line.Error));
      break;
    case TLineKind::Failure:
      Calls.append(QStringLiteral("failure %1 %2").arg(page, line.Text));
      break;
    }
    if (Wrote)
      Wrote();
  }

  void BlinkTab(TPage page) override { Calls.append(QStringLiteral("blink ") + PageName(page)); }
  void DrawAttention(const TAttention &a) override {
    if (a.Popup)
      Calls.append(
          QStringLiteral("popup %1%2: %3")
              .arg(a.Popup->Nick, a.Popup->IsPrivate ? QStringLiteral(" (private)") : QString(), a.Popup->Text));
    if (!a.Sound.isEmpty())
      Calls.append(QStringLiteral("sound ") + a.Sound);
    if (a.Alert)
      Calls.append({QStringLiteral("tray"), QStringLiteral("flash")});
    Unread += a.Unread;
  }
  bool IsChatObscured() const override { return Obscured; }
  bool IsMinimizedOrHidden() const override { return MinimizedOrHidden; }
  bool IsProgramActive() const override { return Active; }

  // Follows the engine's signals as a front end does, and answers the
  // registration at once (with the nick in the settings then).
  void Follow(TPresence &presence, TConfig &config) {
    QObject::connect(&presence, &TPresence::StateChanged, &presence,
                     [this](TChatState, const QString &text) { State = text; });
    QObject::connect(&presence, &TPresence::NickRegistered, &presence,
                     [this] { Calls.append(QStringLiteral("nickpanel")); });
    QObject::connect(
        &presence, &TPresence::RegistrationRequested, &presence,
        [this, &presence, &config](bool registeredOnce, const QString &warning) {
          if (!warning.isEmpty())
            Calls.append(QStringLiteral("warning ") + warning);
          Calls.append(
              QStringLiteral("registration dialog%1").arg(registeredOnce ? QStringLiteral(" again") : QString()));
          if (OnRegistrationDialog)
            OnRegistrationDialog(registeredOnce);
          if (GiveUpRegistering)
            presence.GiveUpRegistration();
          else
            presence.AnswerRegistration(config.GetStr(ChatCfg::user_name),
                                        static_cast<uint8_t>(config.GetInt(ChatCfg::user_gender)));
        });
  }
};

// Everything an engine needs, owned together; the own nick is "Me".
struct TEngineRig {
  TConfig Config{ChatConfigProfile(QStringLiteral("windows-1252"))};
  TCodePage CodePage{QStringLiteral("windows-1252")};
  QString ProgramFolder = QStringLiteral("/nonexistent-quillo/");
  TLangControl Lang{ProgramFolder};
  TContactList Contacts{[this](const QByteArray &nick) { return CodePage.Decode(nick); }};
  QDateTime Clock = QDateTime(QDate(2026, 12, 15), QTime(12, 0, 0));
  TChatLog Log{CodePage, [this] { return Clock; }};
  TFakeChannel Channel;
  TFakeFrontEnd FrontEnd;
  TChatEngine Engine{Config, Channel, Contacts, Log, Lang, CodePage, FrontEnd, [this] { return Clock; }};
  TMessageStyle Style{0x0000FF, true, false}; // what the user sends with

  TEngineRig() {
    Config.SetStr(ChatCfg::user_name, QStringLiteral("Me"));
    Config.SetBool(ChatCfg::enable_sounds, false);
    Engine.Notifications().SetView(&FrontEnd);
    FrontEnd.Follow(Engine.Presence(), Config);
  }
  TSendOutcome SendPublic(const QString &text) { return Engine.Sender().SendPublic(text, Style); }
  // "Nick: text", as the user types it on the Private page.
  TSendOutcome SendPrivate(const QString &addressed) {
    const TAddressForm form = ParseAddressForm(addressed);
    return Engine.Sender().SendPrivate(form.Address, form.Body, Style);
  }
  // Runs the part timer until the message is out; how often it ran.
  int FinishParts() {
    int runs = 0;
    while (Engine.Sender().IsTransmitting() && runs < 100) {
      Engine.Sender().SendNextPart();
      ++runs;
    }
    return runs;
  }
  void SetState(TChatState state) { Engine.Presence().SetChatState(state); }
  // Hands one datagram to the dispatcher, as the receive path does.
  void Receive(const TChatDatagram &d) {
    Channel.Incoming.push_back(d);
    Engine.ReceiveOne();
  }
  // The same, from a sender's address and port, as the socket tells them.
  void ReceiveFrom(const TChatDatagram &d, uint32_t from, uint16_t port) {
    TReceivedDatagram r;
    r.Datagram = d;
    r.From = from;
    r.FromPort = port;
    TReceiveDispatcher &dispatcher = Engine.Dispatcher();
    dispatcher.BeginSlice();
    dispatcher.Receive(r);
    dispatcher.EndSlice();
  }
  void Advance(int ms) { Clock = Clock.addMSecs(ms); }
};

inline TChatDatagram PublicFrom(const QByteArray &nick, const QByteArray &text, bool next = false) {
  return MakeMessage(dtPublicMsg, {nick, 0, 0x00FF00, false, false, {}}, text, next);
}
inline TChatDatagram PrivateFrom(const QByteArray &nick, const QByteArray &to, const QByteArray &text,
                                 bool next = false) {
  return MakeMessage(dtPrivateMsg, {nick, 0, 0x00FF00, false, false, to}, text, next);
}
