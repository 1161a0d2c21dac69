// SPDX-License-Identifier: GPL-3.0-or-later
#include "messagenotifier.h"

#include "chatcore.h"
#include "config.h"
#include "configtable.h"
#include "desktopnotifications.h"
#include "langcontrol.h"
#include "mainframe.h"
#include "popupmsg.h"
#include "stringids.h"
#include "visibletext.h"

#include <QGuiApplication>
#include <QIcon>

using namespace Qt::StringLiterals;

namespace {

const QString ConferenceKind = u"conference"_s;
const QString PrivateKind = u"private"_s;
const QString PresenceKind = u"presence"_s; // apart: it never takes a message's place

} // namespace

TMessageNotifier::TMessageNotifier(const TConfig &config, const TLangControl &lang, TMainFrame &frame,
                                   std::function<QIcon(const QString &nick)> contactIcon)
    : QObject(&frame), Config(config), Lang(lang), Frame(frame), ContactIcon(std::move(contactIcon)) {
  connect(&Frame, &TMainFrame::Seen, this, &TMessageNotifier::Seen);
}

TMessageNotifier::~TMessageNotifier() = default;

bool TMessageNotifier::UsesDesktopNotifications() const {
  switch (Config.GetInt(ChatCfg::notification_style)) {
  case 1:
    return false;
  case 2:
    return true;
  default:
    return TMainFrame::OnWayland();
  }
}

TDesktopNotifications &TMessageNotifier::Desktop() {
  if (!Notifications) {
    Notifications = new TDesktopNotifications(u"Quillo Chat"_s, QGuiApplication::desktopFileName(), this);
    connect(Notifications, &TDesktopNotifications::Activated, this, [this](const QString &kind) {
      // The notification on screen is the one of the last request of its kind.
      const auto asked = Asked.find(kind);
      if (kind == PrivateKind && asked != Asked.end())
        Frame.ShowConversation(asked->second.Nick);
      else
        Frame.ShowOnPage(kind == PrivateKind ? TPage::Private : TPage::Conference);
    });
    connect(Notifications, &TDesktopNotifications::Replied, this, [this](const QString &kind, const QString &text) {
      // The notification on screen is the one of the last request of its kind.
      const auto asked = Asked.find(kind);
      if (kind == PrivateKind && asked != Asked.end())
        Q_EMIT ReplyRequested(asked->second.Nick, text);
    });
    // No service took it: the popup shows it after all.
    connect(Notifications, &TDesktopNotifications::Failed, this, [this](const TDesktopNotification &n) {
      const auto asked = Asked.find(n.Kind);
      if (asked != Asked.end())
        ShowPopup(asked->second);
    });
  }
  return *Notifications;
}

void TMessageNotifier::Show(const TPopupRequest &request, bool chatPlaysSound) {
  if (!UsesDesktopNotifications()) {
    ShowPopup(request);
    return;
  }
  TDesktopNotification n;
  n.Kind = request.IsPrivate ? PrivateKind : request.IsPresence ? PresenceKind : ConferenceKind;
  // The nick on one line and kept to itself; the text's breaks, whatever
  // the character, as plain line breaks of the body.
  const QString nick = Isolated(OneLine(request.Nick));
  n.Summary = request.IsPrivate ? nick + u' ' + Lang.GetString(Str::PrivateMark) : nick;
  Asked[n.Kind] = request;
  n.Body = TextLines(request.Text).join(u'\n');
  n.TimeoutMs = request.ShowTime > 0 ? request.ShowTime * 1000 : -1;
  // A private word matters most; someone coming or going, least.
  using TUrgency = TDesktopNotification::TUrgency;
  n.Urgency = request.IsPrivate ? TUrgency::Critical : request.IsPresence ? TUrgency::Low : TUrgency::Normal;
  n.SuppressSound = chatPlaysSound; // one sound, the chat's own
  if (request.IsPrivate)            // answered from the notification, where the service can
    n.ReplyLabel = Lang.GetString(Str::NotificationReply);
  if (ContactIcon)
    n.Icon = ContactIcon(request.Nick).pixmap(QSize(48, 48)).toImage();
  Desktop().Show(n);
}

void TMessageNotifier::ShowPopup(const TPopupRequest &r) {
  // A Wayland program cannot place its own popup or keep it from taking
  // the keyboard (a tiling compositor makes it a window over everything):
  // there the tray's attention, the unread count and the urgency hint
  // carry the news where no notification service does.
  if (TMainFrame::OnWayland())
    return;
  // One popup shows at a time: someone coming or going waits its turn
  // rather than take the place of a message not yet read.
  if (r.IsPresence && PopupShowsMessage && Frame.Popup().isVisible())
    return;
  PopupShowsMessage = !r.IsPresence;
  Frame.Popup().ShowPopup(r.Nick, r.Text, r.Color, r.IsPrivate, r.ShowTime, r.Animated);
}

void TMessageNotifier::Seen() {
  // The window is in front: what the message notifications told is read.
  PopupShowsMessage = false;
  if (Notifications) {
    Notifications->Withdraw(ConferenceKind);
    Notifications->Withdraw(PrivateKind);
  }
}
