// SPDX-License-Identifier: GPL-3.0-or-later
#include "notificationpolicy.h"

#include "chatcontext.h"
#include "config.h"
#include "configtable.h"

#include <QFileInfo>

TNotificationPolicy::TNotificationPolicy(const TChatContext &context) : Ctx(context) {}

bool TNotificationPolicy::SoundsAllowed() const {
  const TConfig &c = Ctx.Config;
  return c.GetBool(ChatCfg::enable_sounds) &&
         !(c.GetBool(ChatCfg::sound_only_if_chat_inactive) && View->IsProgramActive());
}

void TNotificationPolicy::SoundIfOn(TSetting<bool> enabled, TSetting<QString> file) {
  const QString path = Ctx.Config.GetStr(file);
  if (Ctx.Config.GetBool(enabled) && !path.isEmpty())
    Pending.Sound = path; // looked at once, when the slice ends
}

bool TNotificationPolicy::ChatObscured() {
  if (!Obscured)
    Obscured = View->IsChatObscured();
  return *Obscured;
}

void TNotificationPolicy::BeginSlice() { Obscured.reset(); }

void TNotificationPolicy::EndSlice() {
  // Taken out first: what the view does may open a slice of its own.
  const TAttention a = std::exchange(Pending, {});
  if (!View || a.IsEmpty())
    return;
  TAttention asked = a;
  if (!asked.Sound.isEmpty() && !QFileInfo(asked.Sound).isFile())
    asked.Sound.clear();
  if (asked.Popup) {
    asked.Popup->ShowTime = Ctx.Config.GetInt(ChatCfg::popup_show_time);
    asked.Popup->Animated = Ctx.Config.GetBool(ChatCfg::popups_animated);
  }
  if (!asked.IsEmpty())
    View->DrawAttention(asked);
}

void TNotificationPolicy::MessageArrived(bool privateToMe, bool publicFromOther) {
  if (!View || !SoundsAllowed())
    return;
  if (privateToMe)
    SoundIfOn(ChatCfg::sound_enabled_incoming_private_msg, ChatCfg::sound_file_incoming_private_msg);
  else if (publicFromOther)
    SoundIfOn(ChatCfg::sound_enabled_incoming_msg, ChatCfg::sound_file_incoming_msg);
}

void TNotificationPolicy::MessageShown(TPage page, bool isOwn, const QString &nick, const QString &text,
                                       int32_t color) {
  if (!View)
    return;
  View->BlinkTab(page);
  if (!ChatObscured())
    return;
  const TConfig &c = Ctx.Config;
  const bool isPrivate = page == TPage::Private;
  if (c.GetBool(ChatCfg::enable_popups) && !isOwn && !Ctx.LocallyHidden &&
      (isPrivate || !c.GetBool(ChatCfg::popup_on_private_only)))
    Pending.Popup = TPopupRequest{nick, text, color, isPrivate};
  if (!View->IsProgramActive()) {
    Pending.Alert = true;
    if (!isOwn)
      ++Pending.Unread;
  }
}

void TNotificationPolicy::ContactEntering(bool isOwn) {
  const TConfig &c = Ctx.Config;
  if (View && !isOwn && c.GetBool(ChatCfg::enable_sounds) &&
      (!c.GetBool(ChatCfg::sound_only_if_chat_inactive) || !View->IsProgramActive()))
    SoundIfOn(ChatCfg::sound_enabled_new_contact, ChatCfg::sound_file_new_contact);
}

void TNotificationPolicy::PresenceShown(bool isOwn, const QString &nick, const QString &line) {
  const TConfig &c = Ctx.Config;
  // A message of the slice (a peer that writes and goes) keeps its popup.
  if (View && !isOwn && c.GetBool(ChatCfg::enable_popups) && c.GetBool(ChatCfg::popup_on_enter_leave) &&
      !View->IsMinimizedOrHidden() && !Ctx.LocallyHidden && (!Pending.Popup || Pending.Popup->IsPresence))
    Pending.Popup = TPopupRequest{nick, line, 0, false, 0, false, true};
}
