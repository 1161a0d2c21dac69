// SPDX-License-Identifier: GPL-3.0-or-later
#include "presence.h"

#include "visibletext.h"

#include "chatsender.h"
#include "codepage.h"
#include "config.h"
#include "configtable.h"
#include "datagram.h"

TPresence::TPresence(TChatContext &context)
    : Ctx(context), SnapshotList([&codePage = context.CodePage](const QByteArray &nick) {
        return VisibleControls(codePage.Decode(nick));
      }) {
  for (auto [timer, ms] : {std::pair{&QueryUniqueTimer, QueryUniqueMs}, {&QueryUpdateTimer, QueryUpdateMs}}) {
    timer->setSingleShot(true);
    timer->setInterval(ms);
  }
  QObject::connect(&QueryUniqueTimer, &QTimer::timeout, &QueryUniqueTimer, [this] { QueryUniqueTimerEvent(); });
  QObject::connect(&QueryUpdateTimer, &QTimer::timeout, &QueryUpdateTimer, [this] { QueryUpdateTimerEvent(); });
}

void TPresence::SetChatState(uint8_t state) {
  static constexpr int StateText[] = {99, 100, 100, 101, 102};
  Ctx.ChatState = state;
  Ctx.FrontEnd.ShowChatState(state <= csInterrogating ? Ctx.String(StateText[state]) : QString());
}

void TPresence::StartRegistration() {
  WasRegistered = true;
  SetChatState(csRegistering);
  SendCommand(Ctx, dtQueryUnique, Ctx.OwnNick(), Ctx.OwnGender());
  QueryUniqueTimer.start();
}

void TPresence::NickClash() {
  QueryUniqueTimer.stop();
  Ctx.FrontEnd.ShowNickClashWarning(Ctx.String(116));
  SetChatState(csConnecting);
  ChangeUser();
}

void TPresence::QueryUniqueTimerEvent() {
  QueryUniqueTimer.stop();
  if (Ctx.ChatState != csRegistering)
    return;
  Ctx.FrontEnd.UpdateNickPanel();
  SendEnter();
  IsEntered = true;
  UpdateClients();
}

void TPresence::QueryUpdateTimerEvent() {
  QueryUpdateTimer.stop();
  SetChatState(csReady);
}

void TPresence::UpdateClients() {
  if (Ctx.ChatState == csInterrogating)
    return;
  Ctx.Contacts.CopyTo(SnapshotList);
  SetChatState(csInterrogating);
  Ctx.Contacts.ClearContacts();
  Ctx.FrontEnd.FocusEditor();
  TChatDatagram rollCall;
  SetMsgType(rollCall, dtQueryUpdate);
  Ctx.Send(rollCall);
  QueryUpdateTimer.start();
}

void TPresence::ChangeUser() {
  if (Ctx.ChatState != csReady && Ctx.ChatState != csConnecting)
    return;
  if (!WasRegistered) {
    if (Ctx.FrontEnd.ShowRegistrationDialog(false))
      StartRegistration();
    return;
  }
  const QString oldNick = Ctx.Config.GetStr(ChatCfg::user_name);
  const int32_t oldGender = Ctx.Config.GetInt(ChatCfg::user_gender);
  if (!Ctx.FrontEnd.ShowRegistrationDialog(true))
    return;
  if (Ctx.Config.GetStr(ChatCfg::user_name) == oldNick && Ctx.Config.GetInt(ChatCfg::user_gender) == oldGender &&
      IsEntered)
    return;
  if (IsEntered) {
    SendCommand(Ctx, dtLeave, Ctx.CodePage.Encode(oldNick).left(MaxNicLen), static_cast<uint8_t>(oldGender));
    IsEntered = false;
  }
  StartRegistration();
}

void TPresence::SendEnter() { SendCommand(Ctx, dtEnter, Ctx.OwnNick(), Ctx.OwnGender()); }

void TPresence::SendLeave() { SendCommand(Ctx, dtLeave, Ctx.OwnNick(), Ctx.OwnGender()); }
