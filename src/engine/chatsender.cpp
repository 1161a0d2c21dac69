// SPDX-License-Identifier: GPL-3.0-or-later
#include "chatsender.h"

#include "blanks.h"

#include "chatlog.h"
#include "codepage.h"
#include "config.h"
#include "configtable.h"
#include "contactlist.h"
#include "datagram.h"
#include "datagramchannel.h"

using namespace Qt::StringLiterals;

void SendCommand(const TChatContext &context, uint8_t type, const QByteArray &nick, uint8_t gender) {
  int error = 0;
  if (!context.Channel.SendDatagram(MakeCommand(type, nick, gender), error))
    context.ReportSendError(true, error);
}

TChatSender::TChatSender(TChatContext &context)
    : Ctx(context), Public([this](const QString &text) { TransmitPublic(text); }),
      Private([this](const QString &text) { TransmitPrivate(text); }) {}

void TChatSender::SendPublicMessage() {
  if (!Ctx.CanSend() || Public.IsBusy())
    return;
  const QString text = Ctx.FrontEnd.EditorText();
  if (TrimBlanks(text).isEmpty())
    return;
  // The editor is emptied first: what the user types while a long message
  // goes out (events run between its parts) must not be wiped afterwards.
  Ctx.FrontEnd.SetEditorText(QString());
  Ctx.FrontEnd.UpdateEditCommands();
  Public.Submit(text);
}

void TChatSender::SendPrivateMessage() {
  if (!Ctx.CanSend() || Private.IsBusy())
    return;
  const QString text = Ctx.FrontEnd.EditorText();
  const TAddressForm form = ParseAddressForm(text);
  if (form.Body.isEmpty())
    return;
  if (form.Address.isEmpty() || !Ctx.Contacts.FindContact(Ctx.CodePage.Encode(form.Address))) {
    Ctx.FrontEnd.ShowRecipientHint(Ctx.String(112));
    return;
  }
  Ctx.FrontEnd.SetEditorText(form.Address + u": "_s);
  Ctx.FrontEnd.UpdateEditCommands();
  Private.Submit(text);
}

TMessageHeader TChatSender::Header() const {
  const TEditorFont font = Ctx.FrontEnd.EditorFont();
  return {Ctx.OwnNick(), Ctx.OwnGender(), font.Color, font.IsBold, font.IsItalic, {}};
}

void TChatSender::SendParts(uint8_t type, const TMessageHeader &header, const QList<QByteArray> &parts) {
  for (qsizetype i = 0; i < parts.size(); ++i) {
    Ctx.Send(MakeMessage(type, header, parts[i], i > 0));
    if (parts.size() > 1)
      Ctx.FrontEnd.PauseBetweenParts(PartPauseMs);
  }
}

void TChatSender::TransmitPublic(const QString &submitted) {
  if (!Ctx.CanSend())
    return;
  const QString text = TrimBlanks(submitted).toString();
  // Public texts are cut by characters before conversion.
  QList<QByteArray> parts;
  for (qsizetype from = 0; from < text.size() || parts.isEmpty(); from += MaxTextBytes)
    parts.append(Ctx.CodePage.Encode(QStringView(text).mid(from, MaxTextBytes)));
  SendParts(dtPublicMsg, Header(), parts);
  Ctx.FrontEnd.FocusEditor();
}

void TChatSender::TransmitPrivate(const QString &submitted) {
  if (!Ctx.CanSend())
    return;
  const TAddressForm form = ParseAddressForm(submitted);
  TMessageHeader header = Header();
  header.Recipient = Ctx.CodePage.Encode(form.Address).left(MaxNicLen);
  const QByteArray body = Ctx.CodePage.Encode(form.Body);

  // The own line goes to the Private page and the history before anything is sent.
  Ctx.FrontEnd.WriteMessageLine(TPage::Private, true, Ctx.FrontEnd.AutoScroll(), header.Color,
                                Ctx.Config.GetStr(ChatCfg::user_name), form.Address, Ctx.CodePage.Decode(body), true,
                                true, false);
  Ctx.Log.LogMessage(header.Nic, Ctx.CodePage.Encode(Ctx.String(115) + u' ' + submitted));

  // Private texts are cut by bytes after conversion.
  QList<QByteArray> parts;
  for (qsizetype from = 0; from < body.size() || parts.isEmpty(); from += MaxTextBytes)
    parts.append(body.mid(from, MaxTextBytes));
  SendParts(dtPrivateMsg, header, parts);
  Ctx.FrontEnd.FocusEditor();
}
