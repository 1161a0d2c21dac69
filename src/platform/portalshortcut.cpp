// SPDX-License-Identifier: GPL-3.0-or-later
#include "portalshortcut.h"

#include "activationtoken.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QKeySequence>

using namespace Qt::StringLiterals;

namespace {

const QString Service = u"org.freedesktop.portal.Desktop"_s;
const QString Path = u"/org/freedesktop/portal/desktop"_s;
const QString Interface = u"org.freedesktop.portal.GlobalShortcuts"_s;
const QString ShortcutId = u"toggle"_s;

// One shortcut as the portal takes it: an id and its description.
struct TShortcutEntry {
  QString Id;
  QVariantMap Options;
};
using TShortcutList = QList<TShortcutEntry>;

QDBusArgument &operator<<(QDBusArgument &out, const TShortcutEntry &entry) {
  out.beginStructure();
  out << entry.Id << entry.Options;
  out.endStructure();
  return out;
}

const QDBusArgument &operator>>(const QDBusArgument &in, TShortcutEntry &entry) {
  in.beginStructure();
  in >> entry.Id >> entry.Options;
  in.endStructure();
  return in;
}

} // namespace

Q_DECLARE_METATYPE(TShortcutEntry)
Q_DECLARE_METATYPE(TShortcutList)

TPortalShortcut::TPortalShortcut(QObject *parent) : QObject(parent) {
  qDBusRegisterMetaType<TShortcutEntry>();
  qDBusRegisterMetaType<TShortcutList>();
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Answers come on request objects of their own: any path of the portal's.
  bus.connect(Service, QString(), u"org.freedesktop.portal.Request"_s, u"Response"_s, this,
              SLOT(OnResponse(uint, QVariantMap, QDBusMessage)));
  bus.connect(Service, Path, Interface, u"Activated"_s, this,
              SLOT(OnActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
  bus.connect(Service, Path, Interface, u"ShortcutsChanged"_s, this, SLOT(OnShortcutsChanged(QDBusMessage)));
}

TPortalShortcut::~TPortalShortcut() = default;

QString TPortalShortcut::PortalTrigger(const QString &keySequence) {
  // "Ctrl+Shift+Z" -> "CTRL+SHIFT+z": modifiers in capitals, the key as its keysym name.
  QStringList parts = keySequence.split(u'+', Qt::SkipEmptyParts);
  if (parts.isEmpty())
    return {};
  QString key = parts.takeLast();
  if (key.size() == 1)
    key = key.toLower();
  for (QString &part : parts) {
    part = part.toUpper();
    if (part == u"META")
      part = u"LOGO"_s;
  }
  parts.append(key);
  return parts.join(u'+');
}

QString TPortalShortcut::NextToken() { return u"quillo%1"_s.arg(++Tokens); }

void TPortalShortcut::Call(const QString &method, const QVariantList &arguments, TStep step) {
  QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, method);
  call.setArguments(arguments);
  Step = step;
  auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 10000), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
    const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
    watcher->deleteLater();
    if (reply.isError()) { // no portal, or it offers no global shortcuts
      Step = TStep::None;
      Answer(false, {});
      return;
    }
    RequestPath = reply.value().path();
  });
}

void TPortalShortcut::Bind(const QString &description, const QString &trigger) {
  Description = description;
  Trigger = trigger;
  if (!QDBusConnection::sessionBus().isConnected()) {
    Answer(false, {});
    return;
  }
  if (Session.path().isEmpty()) {
    Call(u"CreateSession"_s, {QVariantMap{{u"handle_token"_s, NextToken()}, {u"session_handle_token"_s, NextToken()}}},
         TStep::CreatingSession);
    return;
  }
  BindInSession();
}

void TPortalShortcut::BindInSession() {
  QVariantMap options{{u"description"_s, Description}};
  if (!Trigger.isEmpty())
    options.insert(u"preferred_trigger"_s, Trigger);
  const TShortcutList shortcuts{{ShortcutId, options}};
  Call(u"BindShortcuts"_s,
       {QVariant::fromValue(Session), QVariant::fromValue(shortcuts), QString(),
        QVariantMap{{u"handle_token"_s, NextToken()}}},
       TStep::Binding);
}

void TPortalShortcut::OnResponse(uint response, const QVariantMap &results, const QDBusMessage &message) {
  // Only the answer to the request of ours that is awaited.
  if (Step == TStep::None || (!RequestPath.isEmpty() && message.path() != RequestPath))
    return;
  const TStep step = std::exchange(Step, TStep::None);
  RequestPath.clear();
  if (response != 0) {
    Answer(false, {});
    return;
  }
  if (step == TStep::CreatingSession) {
    // An object path, or its text: portal versions differ.
    const QVariant handle = results.value(u"session_handle"_s);
    Session = QDBusObjectPath(handle.metaType() == QMetaType::fromType<QDBusObjectPath>()
                                  ? handle.value<QDBusObjectPath>().path()
                                  : handle.toString());
    if (Session.path().isEmpty()) {
      Answer(false, {});
      return;
    }
    BindInSession();
    return;
  }
  TakeShortcuts(results.value(u"shortcuts"_s));
}

void TPortalShortcut::TakeShortcuts(const QVariant &shortcuts) {
  // Bound only where the desktop lists ours; it may have left it out (the
  // user declined, or another program has the key).
  TShortcutList listed;
  if (shortcuts.canConvert<QDBusArgument>())
    listed = qdbus_cast<TShortcutList>(shortcuts.value<QDBusArgument>());
  else
    listed = shortcuts.value<TShortcutList>();
  for (const TShortcutEntry &entry : std::as_const(listed)) {
    if (entry.Id == ShortcutId) {
      Answer(true, entry.Options.value(u"trigger_description"_s).toString().left(64));
      return;
    }
  }
  Answer(false, {});
}

void TPortalShortcut::Answer(bool bound, const QString &description) {
  Bound = bound;
  Described = bound ? description : QString();
  Q_EMIT BindingAnswered(Bound, Described);
}

void TPortalShortcut::OnShortcutsChanged(const QDBusMessage &message) {
  const QList<QVariant> arguments = message.arguments();
  if (Session.path().isEmpty() || arguments.size() < 2 || arguments[0].value<QDBusObjectPath>() != Session)
    return;
  TakeShortcuts(arguments[1]);
}

void TPortalShortcut::OnActivated(const QDBusObjectPath &session, const QString &shortcut, qulonglong,
                                  const QVariantMap &options) {
  // The portal sends this only for a shortcut it bound, and the answer to
  // the binding may be read after it: the session is enough.
  if (Session.path().isEmpty() || session != Session || shortcut != ShortcutId)
    return;
  // Newer portals pass the compositor's token for the press along; a
  // token is printable text of bounded length, anything else is dropped.
  QByteArray token = options.value(u"activation_token"_s).toString().toUtf8();
  if (!IsActivationToken(token))
    token.clear();
  Q_EMIT Pressed(token);
}
