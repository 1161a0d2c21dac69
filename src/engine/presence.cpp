// SPDX-License-Identifier: GPL-3.0-or-later
#include "presence.h"
#include "stringids.h"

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
  connect(&QueryUniqueTimer, &QTimer::timeout, this, &TPresence::EndObjectionPeriod);
  connect(&QueryUpdateTimer, &QTimer::timeout, this, &TPresence::EndRollCall);
}

void TPresence::SetChatState(TChatState state) {
  static constexpr int StateText[] = {Str::Ready, Str::Connecting, Str::Connecting, Str::Registering,
                                      Str::Interrogating};
  State = state;
  Q_EMIT StateChanged(state, Ctx.String(StateText[static_cast<int>(state)]));
}

void TPresence::StartRegistration() {
  WasRegistered = true;
  SetChatState(TChatState::Registering);
  SendCommand(Ctx, dtQueryUnique, Ctx.OwnNick(), Ctx.OwnGender());
  QueryUniqueTimer.start();
}

void TPresence::NickClash() {
  QueryUniqueTimer.stop();
  SetChatState(TChatState::Connecting);
  RequestRegistration(Ctx.String(Str::NickAlreadyUsed));
}

void TPresence::EndObjectionPeriod() {
  QueryUniqueTimer.stop();
  if (State != TChatState::Registering)
    return;
  Q_EMIT NickRegistered();
  SendEnter();
  IsEntered = true;
  UpdateClients();
}

void TPresence::EndRollCall() {
  QueryUpdateTimer.stop();
  SetChatState(TChatState::Ready);
  if (Asked && Asked->Answered)
    ApplyAnswer();
}

void TPresence::UpdateClients() {
  if (State == TChatState::Interrogating)
    return;
  Ctx.Contacts.CopyTo(SnapshotList);
  SetChatState(TChatState::Interrogating);
  Ctx.Contacts.ClearContacts();
  TChatDatagram rollCall;
  SetMsgType(rollCall, dtQueryUpdate);
  Ctx.Send(rollCall);
  QueryUpdateTimer.start();
}

void TPresence::ChangeUser() { RequestRegistration(QString()); }

void TPresence::NickBytesChanged(const QByteArray &oldNick) {
  // A registration under way (a new nick asked for) leaves and registers
  // with the answer.
  if (!IsEntered || Asked || oldNick == Ctx.OwnNick())
    return;
  SendCommand(Ctx, dtLeave, oldNick, Ctx.OwnGender());
  IsEntered = false;
  QueryUpdateTimer.stop(); // a roll call under way ends with the registration's own
  StartRegistration();
}

void TPresence::RequestRegistration(const QString &warning) {
  if ((State != TChatState::Ready && State != TChatState::Connecting) || Asked)
    return;
  Asked = TQuestion{WasRegistered, Ctx.Config.GetStr(ChatCfg::user_name), Ctx.Config.GetInt(ChatCfg::user_gender)};
  Q_EMIT RegistrationRequested(WasRegistered, warning);
}

void TPresence::AnswerRegistration(const QString &nick, uint8_t gender) {
  if (!Asked || Asked->Answered)
    return;
  Ctx.Config.SetStr(ChatCfg::user_name, nick);
  Ctx.Config.SetInt(ChatCfg::user_gender, gender);
  Asked->Answered = true;
  // A roll call that began meanwhile ends first: its timer would end a
  // registration as well.
  if (State != TChatState::Interrogating)
    ApplyAnswer();
}

void TPresence::GiveUpRegistration() { Asked.reset(); }

void TPresence::ApplyAnswer() {
  const TQuestion question = *std::exchange(Asked, std::nullopt);
  if (!question.RegisteredOnce) {
    StartRegistration();
    return;
  }
  const QString nick = Ctx.Config.GetStr(ChatCfg::user_name);
  const int32_t gender = Ctx.Config.GetInt(ChatCfg::user_gender);
  if (nick == question.OldNick && gender == question.OldGender && IsEntered)
    return;
  if (IsEntered) {
    SendCommand(Ctx, dtLeave, Ctx.CodePage.EncodeAtMost(question.OldNick, MaxNickLen),
                static_cast<uint8_t>(question.OldGender));
    IsEntered = false;
  }
  StartRegistration();
}

void TPresence::SendEnter() { SendCommand(Ctx, dtEnter, Ctx.OwnNick(), Ctx.OwnGender()); }

void TPresence::SendLeave() { SendCommand(Ctx, dtLeave, Ctx.OwnNick(), Ctx.OwnGender()); }
