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

class TFakeFrontEnd : public IChatFrontEnd {
public:
  QStringList Calls; // one line per call, e.g. "system Conference <Anna> entering chat..."
  QString Editor;
  TEditorFont Font{0x0000FF, true, false};
  bool Obscured = false, MinimizedOrHidden = false, Active = true, Scroll = true;
  QString State;
  std::function<void(bool)> OnRegistrationDialog; // may change the settings
  std::function<void()> OnPause;                  // runs during a pause between parts
  bool GiveUpRegistering = false;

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

  void WriteMessageLine(TPage page, bool, bool, int32_t color, const QString &nick, const QString &recipient,
                        const QString &text, bool isPrivate, bool isOwn, bool isContinuation) override {
    Calls.append(QStringLiteral("message %1 %2%3%4 nick=%5 to=%6 color=%7 text=%8")
                     .arg(PageName(page), isPrivate ? QStringLiteral("private") : QStringLiteral("public"),
                          isOwn ? QStringLiteral(" own") : QString(),
                          isContinuation ? QStringLiteral(" continued") : QString(), nick, recipient)
                     .arg(color, 0, 16)
                     .arg(text));
  }
  void WriteSystemLine(TPage page, bool, bool, const QString &text) override {
    Calls.append(QStringLiteral("system %1 %2").arg(PageName(page), text));
  }
  void WriteNoticeLine(TPage page, bool, const QString &text) override {
    Calls.append(QStringLiteral("notice %1 %2").arg(PageName(page), text));
  }
  void WriteErrorLine(TPage page, bool, const QString &text, int error) override {
    Calls.append(QStringLiteral("error %1 %2 #%3").arg(PageName(page), text).arg(error));
  }
  bool AutoScroll() const override { return Scroll; }
  void BlinkConferenceTab() override { Calls.append(QStringLiteral("blink Conference")); }
  void BlinkPrivateTab() override { Calls.append(QStringLiteral("blink Private")); }
  void ShowPopup(const QString &nick, const QString &text, int32_t, bool isPrivate, int, bool) override {
    Calls.append(
        QStringLiteral("popup %1%2: %3").arg(nick, isPrivate ? QStringLiteral(" (private)") : QString(), text));
  }
  void TrayBlinkOn() override { Calls.append(QStringLiteral("tray")); }
  void FlashTaskbarButton() override { Calls.append(QStringLiteral("flash")); }
  void PlaySound(const QString &path) override { Calls.append(QStringLiteral("sound ") + path); }
  bool IsChatObscured() const override { return Obscured; }
  bool IsMinimizedOrHidden() const override { return MinimizedOrHidden; }
  bool IsProgramActive() const override { return Active; }
  void ShowChatState(const QString &text) override { State = text; }
  void UpdateNickPanel() override { Calls.append(QStringLiteral("nickpanel")); }
  bool ShowRegistrationDialog(bool registeredOnce) override {
    Calls.append(QStringLiteral("registration dialog%1").arg(registeredOnce ? QStringLiteral(" again") : QString()));
    if (OnRegistrationDialog)
      OnRegistrationDialog(registeredOnce);
    return !GiveUpRegistering;
  }
  void ShowNickClashWarning(const QString &text) override { Calls.append(QStringLiteral("warning ") + text); }
  QString EditorText() const override { return Editor; }
  void SetEditorText(const QString &text) override { Editor = text; }
  TEditorFont EditorFont() const override { return Font; }
  void FocusEditor() override {}
  void UpdateEditCommands() override {}
  void ShowRecipientHint(const QString &text) override { Calls.append(QStringLiteral("hint ") + text); }
  void PauseBetweenParts(int ms) override {
    Calls.append(QStringLiteral("pause %1").arg(ms));
    if (OnPause)
      OnPause();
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

  TEngineRig() {
    Config.SetStr(ChatCfg::user_name, QStringLiteral("Me"));
    Config.SetBool(ChatCfg::enable_sounds, false);
  }
  void SetState(uint8_t state) { Engine.Presence().SetChatState(state); }
  // Hands one datagram to the dispatcher, as the receive path does.
  void Receive(const TChatDatagram &d) {
    Channel.Incoming.push_back(d);
    Engine.RecTimerTimer();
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
