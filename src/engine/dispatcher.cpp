// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispatcher.h"
#include "stringids.h"

#include "chatlog.h"
#include "chatmessage.h"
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
// A change of nick is a leave and an enter: the registration between them
// takes half a second.
constexpr qint64 NickChangeWindowMs = 10000;
} // namespace

TReceiveDispatcher::TReceiveDispatcher(TChatContext &context, TPresence &presence, TNotificationPolicy &policy)
    : Ctx(context), Presence(presence), Policy(policy) {}

bool TReceiveDispatcher::IsOwnNickIgnoringCase(const TChatMessage &m) const {
  const QLocale locale = QLocale::system();
  return locale.toUpper(m.NickText) == locale.toUpper(Ctx.OwnNickText());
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
    Ctx.WriteError(Str::DataReceiveError, received.Error, false);
    return;
  }
  TChatMessage m = ReadChatMessage(received.Datagram, Ctx.CodePage);
  m.From = received.From;
  m.FromPort = received.FromPort;
  Dispatch(m);
}

// Messages in the Ready state: only from present contacts, without the second
// copy of the own message, with sounds, and not from ignored contacts.
bool TReceiveDispatcher::PassesReadyFilter(const TChatMessage &m) {
  const TContactInfo *sender = Ctx.Contacts.FindContact(m.Nick);
  if (!sender) {
    Presence.UpdateClients();
    return false;
  }
  const QDateTime now = Ctx.Now();
  if (m.Text == LastText && m.Nick == LastNick && IsOwnNick(m.Nick) && LastTime.isValid() &&
      std::abs(LastTime.msecsTo(now)) < DuplicateWindowMs)
    return false;
  LastText = m.Text;
  LastNick = m.Nick;
  LastTime = now;
  Policy.MessageArrived(m.Type == dtPrivateMsg && m.Recipient == Ctx.OwnNick(),
                        m.Type == dtPublicMsg && !IsOwnNick(m.Nick));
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

void TReceiveDispatcher::Dispatch(const TChatMessage &m) {
  BeginSlice();
  DispatchInSlice(m);
  EndSlice();
}

void TReceiveDispatcher::DispatchInSlice(const TChatMessage &m) {
  if (Presence.ChatState() == TChatState::Ready && m.IsMessage() && !PassesReadyFilter(m))
    return;
  // The ignore mark holds in every state, not only in the Ready filter.
  if (Presence.ChatState() != TChatState::Ready && m.IsMessage() && IsIgnored(m.Nick))
    return;

  switch (m.Type) {
  case dtPublicMsg:
    ShowMessage(m, false);
    break;
  case dtPrivateMsg:
    // Private messages to others are ignored.
    if (m.Recipient == Ctx.OwnNick())
      ShowMessage(m, true);
    break;
  case dtQueryUnique:
    if (Presence.ChatState() != TChatState::Registering && IsOwnNickIgnoringCase(m))
      SendCommand(Ctx, dtNickUsed, Ctx.OwnNick(), Ctx.OwnGender());
    break;
  case dtNickUsed:
    if (Presence.ChatState() == TChatState::Registering && IsOwnNickIgnoringCase(m))
      Presence.NickClash();
    break;
  case dtEnter:
    Entering(m);
    break;
  case dtLeave:
    Leaving(m);
    break;
  case dtHidden:
  case dtVisible:
    Hiding(m, m.Type == dtHidden);
    break;
  case dtQueryUpdate:
    if (Presence.ChatState() != TChatState::Registering) {
      TChatDatagram answer = MakeCommand(dtUpdateReply, Ctx.OwnNick(), Ctx.OwnGender());
      if (Ctx.LocallyHidden)
        SetRecipient(answer, HiddenMark);
      Ctx.Send(answer);
    }
    break;
  case dtUpdateReply:
    RollCallAnswer(m);
    break;
  default:
    break; // types above 9 mean nothing to this chat
  }
}

void TReceiveDispatcher::ShowMessage(const TChatMessage &m, bool isPrivate) {
  TConsoleLine line;
  line.Kind = TLineKind::Message;
  line.Page = isPrivate ? TPage::Private : TPage::Conference;
  line.Color = m.Color;
  line.Nick = VisibleControls(m.NickText);
  line.Recipient = VisibleControls(m.RecipientText);
  line.Text = m.TextShown;
  line.IsPrivate = isPrivate;
  // A private line to oneself stays as the others' lines look.
  line.IsOwn = !isPrivate && IsOwnNick(m.Nick);
  line.IsContinuation = m.Nick == LastNick && m.IsNextPart;
  Ctx.Write(line);
  if (isPrivate)
    Ctx.Log.LogPrivateMessage(m.Nick, Ctx.String(Str::PrivateMark), {}, m.Text);
  else
    Ctx.Log.LogMessage(m.Nick, m.Text);
  Policy.MessageShown(line.Page, IsOwnNick(m.Nick), line.Nick, line.Text, line.Color);
}

void TReceiveDispatcher::PresenceLine(const TChatMessage &m, int textId) {
  const QString nick = VisibleControls(m.NickText);
  TConsoleLine line;
  // The nick turns nothing round in the line around it.
  line.Text = FillPlaceholder(Ctx.String(textId), Isolated(nick));
  line.About = nick;
  Ctx.Write(line);
  Policy.PresenceShown(IsOwnNick(m.Nick), nick, line.Text);
}

void TReceiveDispatcher::AboutLine(const QString &nick, int textId, const QString &argument) {
  TConsoleLine line;
  line.Text = FillPlaceholder(Ctx.String(textId), Isolated(argument));
  line.About = nick;
  line.OnlyAbout = true;
  Ctx.Write(line);
}

void TReceiveDispatcher::Entering(const TChatMessage &m) {
  Policy.ContactEntering(IsOwnNick(m.Nick));
  if (!Ctx.Contacts.AddContact(m.Nick, m.Gender))
    return;
  PresenceLine(m, Str::EnteringChat);
  // A leave and an enter from the same copy of the chat, moments apart: a
  // new nick.
  const bool sameCopy = LastLeave && m.From != 0 && m.From == LastLeave->From && m.FromPort == LastLeave->FromPort;
  if (sameCopy && LastLeave->Nick != m.Nick && std::abs(LastLeave->At.msecsTo(Ctx.Now())) < NickChangeWindowMs)
    AboutLine(VisibleControls(Ctx.CodePage.Decode(LastLeave->Nick)), Str::PersonNowCalled, VisibleControls(m.NickText));
  LastLeave.reset();
}

void TReceiveDispatcher::Leaving(const TChatMessage &m) {
  if (!Ctx.Contacts.FindContact(m.Nick))
    return;
  Ctx.Contacts.RemoveByNick(m.Nick);
  PresenceLine(m, Str::LeavingChat);
  LastLeave = TLeave{m.Nick, m.From, m.FromPort, Ctx.Now()};
}

void TReceiveDispatcher::Hiding(const TChatMessage &m, bool hidden) {
  const TContactInfo *contact = Ctx.Contacts.FindContact(m.Nick);
  if (!contact || contact->Hidden == hidden)
    return;
  Ctx.Contacts.SetHidden(m.Nick, hidden);
  const QString nick = VisibleControls(m.NickText);
  AboutLine(nick, hidden ? Str::PersonHidden : Str::PersonVisible, nick);
}

void TReceiveDispatcher::RollCallAnswer(const TChatMessage &m) {
  if (Presence.ChatState() != TChatState::Interrogating || Ctx.Contacts.FindContact(m.Nick))
    return;
  Ctx.Contacts.AddContact(m.Nick, m.Gender);
  Ctx.Contacts.SetHidden(m.Nick, m.IsHiddenMark);
  if (const TContactInfo *before = Presence.Snapshot().FindContact(m.Nick))
    Ctx.Contacts.SetIgnored(m.Nick, before->Ignored);
}
