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
#include "presence.h"
#include "textformat.h"
#include "visibletext.h"

#include <QFileInfo>
#include <QLocale>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {
constexpr qint64 DuplicateWindowMs = 2000;
}

TReceiveDispatcher::TReceiveDispatcher(TChatContext &context, TPresence &presence) : Ctx(context), Presence(presence) {}

bool TReceiveDispatcher::IsOwnNickIgnoringCase(const QByteArray &nick) const {
  const QLocale locale = QLocale::system();
  return locale.toUpper(Ctx.CodePage.Decode(nick)) == locale.toUpper(Ctx.CodePage.Decode(Ctx.OwnNick()));
}

bool TReceiveDispatcher::SoundsAllowed() const {
  const TConfig &c = Ctx.Config;
  return c.GetBool(ChatCfg::enable_sounds) &&
         !(c.GetBool(ChatCfg::sound_only_if_chat_inactive) && Ctx.FrontEnd.IsProgramActive());
}

void TReceiveDispatcher::PlaySoundIfOn(int enabledId, int fileId) {
  const QString file = Ctx.Config.GetStr(static_cast<uint8_t>(fileId));
  if (Ctx.Config.GetBool(static_cast<uint8_t>(enabledId)) && !file.isEmpty())
    Pending.Sound = file; // looked at once, when the slice ends
}

bool TReceiveDispatcher::ChatObscured() {
  if (!Obscured)
    Obscured = Ctx.FrontEnd.IsChatObscured();
  return *Obscured;
}

void TReceiveDispatcher::RecTimerTimer() {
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
  Obscured.reset();
  Ctx.Log.Hold();
  Ctx.FrontEnd.BeginBatch();
}

void TReceiveDispatcher::EndSlice() {
  if (SliceDepth == 0 || --SliceDepth > 0)
    return;
  Ctx.Log.Release();
  Ctx.FrontEnd.EndBatch();
  // Taken out first: what it calls may open a slice of its own.
  const TAttention a = std::move(Pending);
  Pending = {};
  IChatFrontEnd &ui = Ctx.FrontEnd;
  if (a.Popup) {
    const TConfig &c = Ctx.Config;
    ui.ShowPopup(a.Popup->Nick, a.Popup->Text, a.Popup->Color, a.Popup->IsPrivate, c.GetInt(ChatCfg::popup_show_time),
                 c.GetBool(ChatCfg::popups_animated));
  }
  if (!a.Sound.isEmpty() && QFileInfo(a.Sound).isFile())
    ui.PlaySound(a.Sound);
  if (a.Alert) {
    ui.TrayBlinkOn();
    ui.FlashTaskbarButton();
  }
}

void TReceiveDispatcher::Receive(const TReceivedDatagram &received) {
  if (received.Error != 0) {
    Ctx.FrontEnd.WriteErrorLine(TPage::Conference, Ctx.FrontEnd.AutoScroll(), Ctx.String(110), received.Error);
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

  if (SoundsAllowed()) {
    if (GetMsgType(d) == dtPrivateMsg && GetRecipient(d) == Ctx.OwnNick())
      PlaySoundIfOn(ChatCfg::sound_enabled_incoming_private_msg, ChatCfg::sound_file_incoming_private_msg);
    else if (GetMsgType(d) == dtPublicMsg && !IsOwnNick(nick))
      PlaySoundIfOn(ChatCfg::sound_enabled_incoming_msg, ChatCfg::sound_file_incoming_msg);
  }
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
      if (LocallyHidden)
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
  const bool continuation = nick == LastNic && IsNextPart(d);
  const QString nickText = VisibleControls(Ctx.CodePage.Decode(nick));
  const QString shown = Ctx.CodePage.Decode(text);
  IChatFrontEnd &ui = Ctx.FrontEnd;
  const TPage page = isPrivate ? TPage::Private : TPage::Conference;
  ui.WriteMessageLine(page, true, ui.AutoScroll(), GetColor(d), nickText,
                      VisibleControls(Ctx.CodePage.Decode(GetRecipient(d))), shown, isPrivate, false, continuation);
  if (isPrivate) {
    Ctx.Log.LogMessage(nick, Ctx.CodePage.Encode(Ctx.String(115) + u' ') + text);
    ui.BlinkPrivateTab();
  } else {
    ui.BlinkConferenceTab();
    Ctx.Log.LogMessage(nick, text);
  }
  if (!ChatObscured())
    return;
  const TConfig &c = Ctx.Config;
  if (c.GetBool(ChatCfg::enable_popups) && !IsOwnNick(nick) && !LocallyHidden &&
      (isPrivate || !c.GetBool(ChatCfg::popup_on_private_only)))
    Pending.Popup = TPopup{nickText, shown, GetColor(d), isPrivate};
  if (!Pending.Alert && !ui.IsProgramActive())
    Pending.Alert = true;
}

void TReceiveDispatcher::PresencePopup(const QByteArray &nick, const QString &line) {
  const TConfig &c = Ctx.Config;
  if (!IsOwnNick(nick) && c.GetBool(ChatCfg::enable_popups) && c.GetBool(ChatCfg::popup_on_enter_leave) &&
      !Ctx.FrontEnd.IsMinimizedOrHidden() && !LocallyHidden)
    Pending.Popup = TPopup{VisibleControls(Ctx.CodePage.Decode(nick)), line, 0, false};
}

void TReceiveDispatcher::Entering(const TChatDatagram &d) {
  const QByteArray nick = GetNic(d);
  const TConfig &c = Ctx.Config;
  if (!IsOwnNick(nick) && c.GetBool(ChatCfg::enable_sounds) &&
      (!c.GetBool(ChatCfg::sound_only_if_chat_inactive) || !Ctx.FrontEnd.IsProgramActive()))
    PlaySoundIfOn(ChatCfg::sound_enabled_new_contact, ChatCfg::sound_file_new_contact);
  if (!Ctx.Contacts.AddContact(nick, GetGender(d)))
    return;
  const QString line = FillPlaceholder(Ctx.String(120), VisibleControls(Ctx.CodePage.Decode(nick)));
  Ctx.FrontEnd.WriteSystemLine(TPage::Conference, true, Ctx.FrontEnd.AutoScroll(), line);
  PresencePopup(nick, line);
}

void TReceiveDispatcher::Leaving(const TChatDatagram &d) {
  const QByteArray nick = GetNic(d);
  if (!Ctx.Contacts.FindContact(nick))
    return;
  Ctx.Contacts.RemoveByNic(nick);
  const QString line = FillPlaceholder(Ctx.String(121), VisibleControls(Ctx.CodePage.Decode(nick)));
  Ctx.FrontEnd.WriteSystemLine(TPage::Conference, true, Ctx.FrontEnd.AutoScroll(), line);
  PresencePopup(nick, line);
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
