// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktopnotifications.h"

#include "activationtoken.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Shows notifications through the session bus and turns the service's signals back into the
// caller's terms. Show sends the call without waiting; the reply brings an id, which is kept under
// the notification's kind. Signals carry only such an id, so each handler looks it up there and
// passes over or parks those it does not find. The service's capabilities are asked for on the
// first Show and decide on escaping and the reply field. A notification that could not be sent is
// handed back by Failed.
const QString Service = u"org.freedesktop.Notifications"_s;
const QString Path = u"/org/freedesktop/Notifications"_s;
const QString Interface = u"org.freedesktop.Notifications"_s;
constexpr int CallTimeoutMs = 3000;
// An answer typed into a notification, at most (the editor's own limit).
constexpr qsizetype MaxReplyChars = 4096;

// The "image-data" hint: width, height, row stride, alpha, bits per
// sample, channels, the RGBA bytes.
struct TImageData {
  QImage Image;
};

// The conversion to RGBA8888 is what makes the fixed values true: with alpha, 8 bits per sample, 4
// channels. The stride goes along because rows may be longer than width times 4.
QDBusArgument &operator<<(QDBusArgument &out, const TImageData &data) {
  const QImage image = data.Image.convertToFormat(QImage::Format_RGBA8888);
  out.beginStructure();
  out << image.width() << image.height() << static_cast<int>(image.bytesPerLine()) << true << 8 << 4
      << QByteArray(reinterpret_cast<const char *>(image.constBits()), static_cast<qsizetype>(image.sizeInBytes()));
  out.endStructure();
  return out;
}

// Registering the type with D-Bus needs both operators, so this one has to exist.
const QDBusArgument &operator>>(const QDBusArgument &in, TImageData &) { return in; } // never read back

} // namespace

Q_DECLARE_METATYPE(TImageData)

TDesktopNotifications::TDesktopNotifications(QString appName, QString desktopEntry, QObject *parent)
    : QObject(parent), AppName(std::move(appName)), DesktopEntry(std::move(desktopEntry)) {
  // Must come before the first Show with an icon: an unregistered type cannot be written into the
  // hints.
  qDBusRegisterMetaType<TImageData>();
  QDBusConnection bus = QDBusConnection::sessionBus();
  Connected = bus.isConnected();
  if (!Connected)
    return;
  bus.connect(Service, Path, Interface, u"ActionInvoked"_s, this, SLOT(OnActionInvoked(uint, QString)));
  bus.connect(Service, Path, Interface, u"ActivationToken"_s, this, SLOT(OnActivationToken(uint, QString)));
  bus.connect(Service, Path, Interface, u"NotificationClosed"_s, this, SLOT(OnClosed(uint, uint)));
  bus.connect(Service, Path, Interface, u"NotificationReplied"_s, this, SLOT(OnReplied(uint, QString)));
}

TDesktopNotifications::~TDesktopNotifications() = default;

// Asks the bus, not the service, and waits for the answer; a service that owns the name but hangs
// still counts as running.
bool TDesktopNotifications::ServiceRunning() const {
  if (!Connected)
    return false;
  const QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
  return bus && bus->isServiceRegistered(Service).value();
}

QString TDesktopNotifications::BodyText(const QString &text, bool serviceReadsMarkup) {
  return serviceReadsMarkup ? text.toHtmlEscaped() : text;
}

void TDesktopNotifications::AskCapabilities() {
  if (Asking)
    return;
  Asking = true;
  const QDBusMessage ask = QDBusMessage::createMethodCall(Service, Path, Interface, u"GetCapabilities"_s);
  auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(ask, CallTimeoutMs), this);
  // After an error both capabilities keep their old values, so the markup one stays unknown and
  // the next Show asks again.
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
    const QDBusPendingReply<QStringList> reply = *watcher;
    Asking = false;
    if (!reply.isError()) {
      ReadsMarkup = reply.value().contains(u"body-markup"_s);
      TakesReplies = reply.value().contains(u"inline-reply"_s);
    }
    watcher->deleteLater();
    // What waited for the answer goes now, with a reply field or without.
    for (TDesktopNotification &n : std::exchange(AwaitingCapabilities, {})) {
      // With the answer still unknown, Show would queue a notification with a label again and ask
      // again, round after round; without the label it goes out at once. The waiting list was
      // emptied before this loop, so Show may add to it meanwhile.
      if (!ReadsMarkup)
        n.ReplyLabel.clear(); // the service did not say: asked once more is enough
      Show(n);
    }
  });
}

void TDesktopNotifications::Show(const TDesktopNotification &n) {
  if (!Connected) {
    // Failed comes from the event loop after Show has returned, just as it does when the bus call
    // fails, so callers meet one order only.
    QTimer::singleShot(0, this, [this, n] { Q_EMIT Failed(n); });
    return;
  }
  if (!ReadsMarkup) {
    AskCapabilities(); // until it answers, the body is escaped: markup never acts
    // Whether it takes answers only the service can say: a notification
    // that offers one waits for that (one round trip, a few at most).
    if (!n.ReplyLabel.isEmpty() && AwaitingCapabilities.size() < 16) {
      // When 16 are waiting, the next one is sent at once and has no reply field, since
      // TakesReplies is still false then.
      AwaitingCapabilities.push_back(n);
      return;
    }
  }
  QVariantMap hints;
  hints.insert(u"desktop-entry"_s, DesktopEntry);
  hints.insert(u"category"_s, u"im.received"_s);
  // The specification wants the urgency as a byte; a plain int would go out as another D-Bus type.
  hints.insert(u"urgency"_s, QVariant::fromValue(static_cast<uchar>(n.Urgency)));
  if (n.SuppressSound)
    hints.insert(u"suppress-sound"_s, true);
  if (!n.Icon.isNull())
    hints.insert(u"image-data"_s, QVariant::fromValue(TImageData{n.Icon}));
  // The id 0 asks for a new notification, any other for the replacement of the one that has it.
  const auto previous = Shown.find(n.Kind);
  const uint replaces = previous != Shown.end() ? previous->second : 0;
  QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, u"Notify"_s);
  // The list is read in pairs, a key and its label, so entries must be added two at a time.
  QStringList actions{u"default"_s, AppName};
  if (TakesReplies && !n.ReplyLabel.isEmpty())
    actions << u"inline-reply"_s << n.ReplyLabel;
  call << AppName << replaces << DesktopEntry << n.Summary << BodyText(n.Body, ReadsMarkup.value_or(true)) << actions
       << hints << n.TimeoutMs;
  // The watcher is a child of this object and goes with it, so the handler cannot run afterwards.
  // It holds its own copy of the notification, for Failed.
  auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, CallTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, n] {
    const QDBusPendingReply<uint> reply = *watcher;
    watcher->deleteLater();
    if (reply.isError()) {
      Q_EMIT Failed(n);
      return;
    }
    // The id is stored before an early click is replayed, because OnActionInvoked finds the kind
    // through Shown; the other way round the click would be parked again.
    Shown[n.Kind] = reply.value();
    if (const auto early = EarlyActions.find(reply.value()); early != EarlyActions.end()) {
      const QString action = early->second;
      EarlyActions.erase(early);
      OnActionInvoked(reply.value(), action);
    }
  });
}

void TDesktopNotifications::Withdraw(const QString &kind) {
  const auto shown = Shown.find(kind);
  if (shown == Shown.end())
    return;
  QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, u"CloseNotification"_s);
  call << shown->second;
  // Forgotten at once, without waiting for the service: the NotificationClosed that follows finds
  // nothing to remove.
  Shown.erase(shown);
  QDBusConnection::sessionBus().asyncCall(call, CallTimeoutMs);
}

std::optional<QString> TDesktopNotifications::KindOf(uint id) const {
  for (const auto &[kind, shown] : Shown) {
    if (shown == id)
      return kind;
  }
  return std::nullopt;
}

void TDesktopNotifications::OnActionInvoked(uint id, const QString &action) {
  const auto kind = KindOf(id);
  if (!kind) {
    // An unknown id may never get its answer, as when the notification belongs to another program,
    // so the number parked is bounded. The map is sorted by id: with 3 to 10 parked, a click on 11
    // pushes out 3.
    if (EarlyActions.size() >= 8)
      EarlyActions.erase(EarlyActions.begin());
    EarlyActions[id] = action;
    return;
  }
  if (action == u"default")
    Q_EMIT Activated(*kind);
}

// IsActivationToken accepts an empty text, so emptiness is checked separately; otherwise an empty
// token would overwrite the variable.
void TDesktopNotifications::OnActivationToken(uint id, const QString &token) {
  // Sent just before the action: the window that comes up may take the focus.
  if (KindOf(id) && !token.isEmpty() && IsActivationToken(token.toUtf8()))
    qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
}

void TDesktopNotifications::OnReplied(uint id, const QString &text) {
  // Only to a notification of ours that is on screen, and bounded as a
  // message the user types is.
  if (const auto kind = KindOf(id); kind && !text.trimmed().isEmpty())
    Q_EMIT Replied(*kind, text.left(MaxReplyChars));
}

// With the entry gone, the next notification of this kind is sent as a new one. The loop must end
// after the erase, which invalidates the iterator.
void TDesktopNotifications::OnClosed(uint id, uint) {
  for (auto it = Shown.begin(); it != Shown.end(); ++it) {
    if (it->second == id) {
      Shown.erase(it);
      return;
    }
  }
}
