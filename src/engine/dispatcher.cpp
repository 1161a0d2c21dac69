// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispatcher.h"

#include "chatlog.h"
#include "chatsender.h"
#include "codepage.h"
#include "config.h"
#include "configtable.h"
#include "contactlist.h"
#include "datagram.h"
#include "datagramchannel.h"
#include "notificationpolicy.h"
#include "presence.h"
#include "textformat.h"
#include "visibletext.h"

#include <QLocale>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {
constexpr qint64 DuplicateWindowMs = 2000;
}

TReceiveDispatcher::TReceiveDispatcher(TChatContext &context, TPresence &presence, TNotificationPolicy &policy)
    : Ctx(context), Presence(presence), Policy(policy) {}

bool TReceiveDispatcher::IsOwnNickIgnoringCase(const QByteArray &nick) const {
  const QLocale locale = QLocale::system();
  return locale.toUpper(Ctx.CodePage.Decode(nick)) == locale.toUpper(Ctx.CodePage.Decode(Ctx.OwnNick()));
}

void TReceiveDispatcher::ReceiveOne() {
  TReceivedDatagram r;
  if (!Ctx.Channel.ReceiveDatagram(r.Datagram, r.Error) && r.Error == 0)
    r.Error = EIO;
  BeginSlice();
  Receive(r);
  EndSlice();
}

void TReceiveDispatcher::BeginSlice() {
  if (SliceDepth++ > 0)
    return;
  Policy.BeginSlice();
  Ctx.Log.Hold();
  Ctx.Console.BeginBatch();
}

void TReceiveDispatcher::EndSlice() {
  if (SliceDepth == 0 || --SliceDepth > 0)
    return;
  Ctx.Log.Release();
  Ctx.Console.EndBatch();
  Policy.EndSlice();
}

void TReceiveDispatcher::Receive(const TReceivedDatagram &received) {
  if (received.Error != 0) {
    Ctx.WriteError(110, received.Error, false);
    return;
  }
  Dispatch(received.Datagram);
}

// Messages in the Ready state: only from present contacts, without the second
// copy of the own message, with sounds, and not from ignored contacts.
bool TReceiveDispatcher::PassesReadyFilter(const TChatDatagram &d) {
  const QByteArray nick = GetNic(d);
  const TContactInfo *sender = Ctx.Contacts.FindContact(nick);
  if (!sender) {
    Presence.UpdateClients();
    return false;
  }
  const QByteArray text = GetText(d);
  const QDateTime now = Ctx.Now();
  if (text == LastText && nick == LastNic && IsOwnNick(nick) && LastTime.isValid() &&
      std::abs(LastTime.msecsTo(now)) < DuplicateWindowMs)
    return false;
  LastText = text;
  LastNic = nick;
  LastTime = now;

  Policy.MessageArrived(GetMsgType(d) == dtPrivateMsg && GetRecipient(d) == Ctx.OwnNick(),
                        GetMsgType(d) == dtPublicMsg && !IsOwnNick(nick));
  return !sender->Ignored;
}

bool TReceiveDispatcher::IsIgnored(const QByteArray &nick) const {
  // During a roll call the list is being rebuilt: the marks from before it
  // still count for those who have not answered yet.
  if (const TContactInfo *contact = Ctx.Contacts.FindContact(nick))
    return contact->Ignored;
  const TContactInfo *before = Presence.Snapshot().FindContact(nick);
  return before && before->Ignored;
}

void TReceiveDispatcher::Dispatch(const TChatDatagram &d) {
  BeginSlice();
  DispatchInSlice(d);
  EndSlice();
}

void TReceiveDispatcher::DispatchInSlice(const TChatDatagram &d) {
  const uint8_t type = GetMsgType(d);
  const bool message = type == dtPublicMsg || type == dtPrivateMsg;
  if (Ctx.ChatState == csReady && message && !PassesReadyFilter(d))
    return;
  // The ignore mark holds in every state, not only in the Ready filter.
  if (Ctx.ChatState != csReady && message && IsIgnored(GetNic(d)))
    return;

  switch (type) {
  case dtPublicMsg:
    ShowMessage(d, false);
    break;
  case dtPrivateMsg:
    // Private messages to others are ignored.
    if (GetRecipient(d) == Ctx.OwnNick())
      ShowMessage(d, true);
    break;
  case dtQueryUnique:
    if (Ctx.ChatState != csRegistering && IsOwnNickIgnoringCase(GetNic(d)))
      SendCommand(Ctx, dtNicUsed, Ctx.OwnNick(), Ctx.OwnGender());
    break;
  case dtNicUsed:
    if (Ctx.ChatState == csRegistering && IsOwnNickIgnoringCase(GetNic(d)))
      Presence.NickClash();
    break;
  case dtEnter:
    Entering(d);
    break;
  case dtLeave:
    Leaving(d);
    break;
  case dtHidden:
    Ctx.Contacts.SetHidden(GetNic(d), true);
    break;
  case dtVisible:
    Ctx.Contacts.SetHidden(GetNic(d), false);
    break;
  case dtQueryUpdate:
    if (Ctx.ChatState != csRegistering) {
      TChatDatagram answer = MakeCommand(dtUpdateReply, Ctx.OwnNick(), Ctx.OwnGender());
      if (Ctx.LocallyHidden)
        SetRecipient(answer, HiddenMark);
      Ctx.Send(answer);
    }
    break;
  case dtUpdateReply:
    RollCallAnswer(d);
    break;
  default:
    break; // types above 9 mean nothing to this chat
  }
}

void TReceiveDispatcher::ShowMessage(const TChatDatagram &d, bool isPrivate) {
  const QByteArray nick = GetNic(d), text = GetText(d);
  TConsoleLine line;
  line.Kind = TLineKind::Message;
  line.Page = isPrivate ? TPage::Private : TPage::Conference;
  line.Color = GetColor(d);
  line.Nick = VisibleControls(Ctx.CodePage.Decode(nick));
  line.Recipient = VisibleControls(Ctx.CodePage.Decode(GetRecipient(d)));
  line.Text = Ctx.CodePage.Decode(text);
  line.IsPrivate = isPrivate;
  line.IsContinuation = nick == LastNic && IsNextPart(d);
  Ctx.Write(line);
  Ctx.Log.LogMessage(nick, isPrivate ? Ctx.CodePage.Encode(Ctx.String(115) + u' ') + text : text);
  Policy.MessageShown(line.Page, IsOwnNick(nick), line.Nick, line.Text, line.Color);
}

void TReceiveDispatcher::PresenceLine(const QByteArray &nick, int textId) {
  TConsoleLine line;
  line.Text = FillPlaceholder(Ctx.String(textId), VisibleControls(Ctx.CodePage.Decode(nick)));
  Ctx.Write(line);
  Policy.PresenceShown(IsOwnNick(nick), VisibleControls(Ctx.CodePage.Decode(nick)), line.Text);
}

void TReceiveDispatcher::Entering(const TChatDatagram &d) {
  const QByteArray nick = GetNic(d);
  Policy.ContactEntering(IsOwnNick(nick));
  if (Ctx.Contacts.AddContact(nick, GetGender(d)))
    PresenceLine(nick, 120);
}

void TReceiveDispatcher::Leaving(const TChatDatagram &d) {
  const QByteArray nick = GetNic(d);
  if (!Ctx.Contacts.FindContact(nick))
    return;
  Ctx.Contacts.RemoveByNic(nick);
  PresenceLine(nick, 121);
}

void TReceiveDispatcher::RollCallAnswer(const TChatDatagram &d) {
  const QByteArray nick = GetNic(d);
  if (Ctx.ChatState != csInterrogating || Ctx.Contacts.FindContact(nick))
    return;
  Ctx.Contacts.AddContact(nick, GetGender(d));
  Ctx.Contacts.SetHidden(nick, IsHiddenMark(d));
  if (const TContactInfo *before = Presence.Snapshot().FindContact(nick))
    Ctx.Contacts.SetIgnored(nick, before->Ignored);
}
