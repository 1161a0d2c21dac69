// SPDX-License-Identifier: GPL-3.0-or-later
#include "chatsender.h"
#include "stringids.h"

#include "blanks.h"

#include "chatlog.h"
#include "codepage.h"
#include "config.h"
#include "configtable.h"
#include "contactlist.h"
#include "datagram.h"
#include "datagramchannel.h"
#include "presence.h"

#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

void SendCommand(const TChatContext &context, uint8_t type, const QByteArray &nick, uint8_t gender) {
  int error = 0;
  if (!context.Channel.SendDatagram(MakeCommand(type, nick, gender), error))
    context.ReportSendError(true, error);
}

TChatSender::TChatSender(TChatContext &context, const TPresence &presence)
    : Ctx(context), Presence(presence), Public([this](const QString &) { TransmitPublic(); }),
      Private([this](const QString &) { TransmitPrivate(); }) {
  PartTimer.setSingleShot(true);
  PartTimer.setInterval(PartPauseMs);
  connect(&PartTimer, &QTimer::timeout, this, &TChatSender::SendNextPart);
}

bool TChatSender::IsReady() const { return Presence.ChatState() == TChatState::Ready; }

TSendOutcome TChatSender::SendPublic(const QString &text, const TMessageStyle &style) {
  if (!Presence.CanSend() || Public.IsBusy() || IsTransmitting())
    return TSendOutcome::NotNow;
  if (TrimBlanks(text).isEmpty())
    return TSendOutcome::Empty;
  NextPublic = {{}, text, style};
  const QScopedValueRollback commanding(Commanding, true);
  Public.Submit(text);
  return TSendOutcome::Sent;
}

TSendOutcome TChatSender::SendPrivate(const QString &recipient, const QString &text, const TMessageStyle &style) {
  if (!Presence.CanSend() || Private.IsBusy() || IsTransmitting())
    return TSendOutcome::NotNow;
  const QString body = TrimBlanks(text).toString();
  if (body.isEmpty())
    return TSendOutcome::Empty;
  const QString address = TrimBlanks(recipient).toString();
  if (address.isEmpty() || !Ctx.Contacts.FindContact(Ctx.CodePage.Encode(address)))
    return TSendOutcome::NoRecipient;
  NextPrivate = {address, body, style};
  // The flood control knows a repeat by the whole addressed text.
  const QScopedValueRollback commanding(Commanding, true);
  Private.Submit(address + u": "_s + body);
  return TSendOutcome::Sent;
}

TMessageHeader TChatSender::Header(const TMessageStyle &style) const {
  return {Ctx.OwnNick(), Ctx.OwnGender(), style.Color, style.IsBold, style.IsItalic, {}};
}

void TChatSender::SendParts(uint8_t type, const TMessageHeader &header, const QList<QByteArray> &parts) {
  if (parts.size() == 1) {
    Ctx.Send(MakeMessage(type, header, parts[0], false));
    return;
  }
  // The first part goes now, each next one when the part timer fires, and
  // the message is done one pause after its last part.
  for (qsizetype i = 0; i < parts.size(); ++i)
    Parts.push_back(MakeMessage(type, header, parts[i], i > 0));
  SendNextPart();
}

void TChatSender::SendNextPart() {
  PartTimer.stop();
  if (Parts.empty()) {
    TellIfIdle();
    return;
  }
  const TChatDatagram part = std::move(Parts.front());
  Parts.pop_front();
  PartTimer.start();
  Ctx.Send(part);
}

void TChatSender::TellIfIdle() {
  // Only what ends later is told: a command that is done at once says so
  // by its outcome.
  if (!Commanding && !IsBusy())
    Q_EMIT Idle();
}

void TChatSender::TransmitPublic() {
  if (Presence.CanSend()) {
    const QString text = TrimBlanks(NextPublic.Text).toString();
    // A part holds at most what a datagram carries, and never half a
    // character: with a byte per character, 450 characters.
    SendParts(dtPublicMsg, Header(NextPublic.Style), Ctx.CodePage.EncodeParts(text, MaxTextBytes));
  }
  TellIfIdle();
}

void TChatSender::TransmitPrivate() {
  if (Presence.CanSend()) {
    const TOutgoing &out = NextPrivate;
    TMessageHeader header = Header(out.Style);
    header.Recipient = Ctx.CodePage.EncodeAtMost(out.Recipient, MaxNickLen);
    const QByteArray body = Ctx.CodePage.Encode(out.Text);

    // The own line goes to the Private page and the history before anything is sent.
    TConsoleLine line;
    line.Kind = TLineKind::Message;
    line.Page = TPage::Private;
    line.Color = header.Color;
    line.Nick = Ctx.Config.GetStr(ChatCfg::user_name);
    line.Recipient = out.Recipient;
    line.Text = Ctx.CodePage.Decode(body);
    line.IsPrivate = true;
    line.IsOwn = true;
    Ctx.Write(line);
    Ctx.Log.LogPrivateMessage(header.Nick, Ctx.String(Str::PrivateMark), out.Recipient, Ctx.CodePage.Encode(out.Text));

    SendParts(dtPrivateMsg, header, Ctx.CodePage.EncodeParts(out.Text, MaxTextBytes));
  }
  TellIfIdle();
}
