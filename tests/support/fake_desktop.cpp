// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's D-Bus services as a test plays them, in a process of their
// own on the session bus of the test (DBUS_SESSION_BUS_ADDRESS): a
// notification service, a StatusNotifierItem watcher with a host, and the
// GlobalShortcuts portal.
//
// With --no-tray it plays a desktop without a tray (no watcher).
//
// It tells what it is asked, one line each, on standard output:
//   ready
//   notify <id> <replaces> <summary>\t<body>
//   hints <id> icon=<app_icon> urgency=<0..2> suppress-sound=<true|false>
//   item <service>            (a tray icon registered itself)
//   bind <id> <trigger>       (a program asked for a global shortcut)
//   launcher <uri> <count> <count-visible> <urgent>   (a launcher entry's update)
//   status <status>           (a tray icon's NewStatus signal)
//   layout-updated            (a tray icon's menu changed)
// and takes commands, one a line, on standard input:
//   click <id> [<token>]      (the user clicks notification <id>; the
//                             service sends an activation token first)
//   activate                  (the user clicks the last tray icon)
//   property <name>           (a host reads a property of the last tray
//                             icon: it says "property <name> <value>";
//                             pictures as their sizes, "16x16 22x22")
//   menu                      (a host reads the last tray icon's menu: it
//                             says "menu <label>|-|<label>", "-" a separator)
//   menu-click <label>        (the user clicks that entry of the menu)
//   watcher again             (the panel restarts: the watcher's name goes
//                             and comes back)
//   shortcut [<token>]        (the user presses the last bound shortcut;
//                             the portal passes the activation token on)
//   portal give <description> (later bindings are given, described so;
//                             the default: "Ctrl+Shift+Z")
//   portal refuse             (later bindings list no shortcut)
//   portal paths              (later sessions' handles as object paths)
//   portal change [<description>]  (the desktop gives the bound shortcut
//                             another key, or takes it away: ShortcutsChanged)
// and answers each command with "done <command>" once the bus has passed
// on what it sent.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <QVariantMap>

#include <cstdio>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

void Say(const QString &line) {
  std::fputs(qPrintable(line + u'\n'), stdout);
  std::fflush(stdout);
}

void Emit(const QString &path, const QString &interface, const QString &name, const QVariantList &arguments) {
  QDBusMessage signal = QDBusMessage::createSignal(path, interface, name);
  signal.setArguments(arguments);
  QDBusConnection::sessionBus().send(signal);
}

} // namespace

class TNotifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public Q_SLOTS:
  uint Notify(const QString &, uint replaces, const QString &icon, const QString &summary, const QString &body,
              const QStringList &, const QVariantMap &hints, int) {
    const uint id = replaces != 0 ? replaces : ++LastId;
    Say(u"notify %1 %2 %3\t%4"_s.arg(id).arg(replaces).arg(summary, body));
    Say(u"hints %1 icon=%2 urgency=%3 suppress-sound=%4"_s.arg(id)
            .arg(icon)
            .arg(hints.value(u"urgency"_s, -1).toInt())
            .arg(hints.value(u"suppress-sound"_s).toBool() ? u"true"_s : u"false"_s));
    return id;
  }
  QStringList GetCapabilities() { return {u"actions"_s, u"body-markup"_s}; }
  void CloseNotification(uint) {}

private:
  uint LastId = 0;
};

class TWatcher : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ HostRegistered)
  Q_PROPERTY(int ProtocolVersion READ Version)
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ Items)

public:
  bool HostRegistered() const { return true; }
  int Version() const { return 0; }
  QStringList Items() const { return Registered; }
  QStringList Registered;

public Q_SLOTS:
  void RegisterStatusNotifierItem(const QString &service, const QDBusMessage &message) {
    // An item names its bus name, or its object path on the caller's name.
    const QString item = service.startsWith(u'/') ? message.service() + service : service;
    Registered.append(item);
    Say(u"item "_s + item);
  }
  void RegisterStatusNotifierHost(const QString &) {}
};

// One shortcut as the portal takes it: an id and its description.
struct TShortcutEntry {
  QString Id;
  QVariantMap Options;
};
using TShortcutList = QList<TShortcutEntry>;
Q_DECLARE_METATYPE(TShortcutEntry)
Q_DECLARE_METATYPE(TShortcutList)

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

class TShortcutsPortal : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")

public:
  QDBusObjectPath Session;
  QString Bound;
  QString Given = u"Ctrl+Shift+Z"_s; // empty: refused
  bool Paths = false;

  // The shortcuts as the portal lists them: ours, described, or none.
  TShortcutList Listed(const QString &description) const {
    if (description.isEmpty() || Bound.isEmpty())
      return {};
    return {{Bound, {{u"description"_s, u"Show or hide"_s}, {u"trigger_description"_s, description}}}};
  }

public Q_SLOTS:
  QDBusObjectPath CreateSession(const QVariantMap &options, const QDBusMessage &message) {
    Session = QDBusObjectPath(u"/org/freedesktop/portal/desktop/session/1/"_s +
                              options.value(u"session_handle_token"_s).toString());
    return Answer(message, options,
                  {{u"session_handle"_s, Paths ? QVariant::fromValue(Session) : QVariant(Session.path())}});
  }
  QDBusObjectPath BindShortcuts(const QDBusObjectPath &, const TShortcutList &shortcuts, const QString &,
                                const QVariantMap &options, const QDBusMessage &message) {
    for (const TShortcutEntry &entry : shortcuts) {
      Bound = entry.Id;
      Say(u"bind %1 %2"_s.arg(entry.Id, entry.Options.value(u"preferred_trigger"_s).toString()));
    }
    return Answer(message, options, {{u"shortcuts"_s, QVariant::fromValue(Listed(Given))}});
  }

private:
  // The request's object, and its answer a moment later, after the reply.
  QDBusObjectPath Answer(const QDBusMessage &message, const QVariantMap &options, const QVariantMap &results) {
    QString sender = message.service().mid(1);
    sender.replace(u'.', u'_');
    const QString request =
        u"/org/freedesktop/portal/desktop/request/%1/%2"_s.arg(sender, options.value(u"handle_token"_s).toString());
    QTimer::singleShot(0, this, [request, results] {
      Emit(request, u"org.freedesktop.portal.Request"_s, u"Response"_s, {0u, results});
    });
    return QDBusObjectPath(request);
  }
};

// What a panel hears of the tray icons.
class TItemListener : public QObject {
  Q_OBJECT

public Q_SLOTS:
  void NewStatus(const QString &status) { Say(u"status "_s + status); }
  void LayoutUpdated(uint, int) { Say(u"layout-updated"_s); }
};

// The last registered tray icon's bus name and object path.
std::pair<QString, QString> ItemAddress(const QStringList &registered) {
  const QString item = registered.constLast();
  const qsizetype slash = item.indexOf(u'/');
  return {slash < 0 ? item : item.left(slash), slash < 0 ? u"/StatusNotifierItem"_s : item.mid(slash)};
}

QVariant ItemProperty(const QStringList &registered, const QString &name) {
  const auto [service, path] = ItemAddress(registered);
  QDBusMessage get = QDBusMessage::createMethodCall(service, path, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
  get.setArguments({u"org.kde.StatusNotifierItem"_s, name});
  const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 5000);
  if (reply.type() == QDBusMessage::ErrorMessage)
    return u"(error: "_s + reply.errorMessage() + u')';
  return reply.arguments().value(0).value<QDBusVariant>().variant();
}

// A property as text; pictures (a(iiay)) as their sizes.
QString PropertyText(const QVariant &value) {
  if (value.userType() != qMetaTypeId<QDBusArgument>())
    return value.toString();
  const QDBusArgument argument = value.value<QDBusArgument>();
  if (argument.currentSignature() != u"a(iiay)")
    return u"("_s + argument.currentSignature() + u")"_s;
  QStringList sizes;
  argument.beginArray();
  while (!argument.atEnd()) {
    int width = 0, height = 0;
    QByteArray pixels;
    argument.beginStructure();
    argument >> width >> height >> pixels;
    argument.endStructure();
    sizes.append(pixels.size() == qsizetype(width) * height * 4 ? u"%1x%2"_s.arg(width).arg(height) : u"bad"_s);
  }
  argument.endArray();
  return sizes.join(u' ');
}

// The top entries of the tray icon's menu: their labels ("-" for a
// separator) and ids.
QList<std::pair<QString, int>> MenuEntries(const QStringList &registered) {
  const auto [service, path] = ItemAddress(registered);
  const QString menu = ItemProperty(registered, u"Menu"_s).value<QDBusObjectPath>().path();
  QDBusMessage call = QDBusMessage::createMethodCall(service, menu, u"com.canonical.dbusmenu"_s, u"GetLayout"_s);
  call.setArguments({0, -1, QStringList()});
  const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
  QList<std::pair<QString, int>> entries;
  if (reply.arguments().size() < 2)
    return entries;
  const QDBusArgument layout = reply.arguments().at(1).value<QDBusArgument>();
  int id = 0;
  QVariantMap properties;
  layout.beginStructure();
  layout >> id >> properties;
  layout.beginArray();
  while (!layout.atEnd()) {
    QDBusVariant child;
    layout >> child;
    const QDBusArgument item = child.variant().value<QDBusArgument>();
    int childId = 0;
    QVariantMap childProperties;
    item.beginStructure();
    item >> childId >> childProperties;
    item.endStructure();
    entries.append(
        {childProperties.value(u"type"_s) == u"separator"_s ? u"-"_s : childProperties.value(u"label"_s).toString(),
         childId});
  }
  layout.endArray();
  layout.endStructure();
  return entries;
}

// What a dock hears of the programs' launcher entries.
class TLauncherListener : public QObject {
  Q_OBJECT

public Q_SLOTS:
  void Update(const QString &uri, const QVariantMap &properties) {
    Say(u"launcher %1 %2 %3 %4"_s.arg(uri)
            .arg(properties.value(u"count"_s).toLongLong())
            .arg(properties.value(u"count-visible"_s).toBool() ? u"true"_s : u"false"_s)
            .arg(properties.value(u"urgent"_s).toBool() ? u"true"_s : u"false"_s));
  }
};

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  QDBusConnection bus = QDBusConnection::sessionBus();
  qDBusRegisterMetaType<TShortcutEntry>();
  qDBusRegisterMetaType<TShortcutList>();
  TNotifications notifications;
  TWatcher watcher;
  TShortcutsPortal portal;
  // --no-tray: a desktop without a tray (stock GNOME, sway without a bar).
  const bool tray = !QCoreApplication::arguments().contains(u"--no-tray"_s);
  if (!bus.registerObject(u"/org/freedesktop/Notifications"_s, &notifications, QDBusConnection::ExportAllSlots) ||
      !bus.registerService(u"org.freedesktop.Notifications"_s) ||
      (tray && !bus.registerObject(u"/StatusNotifierWatcher"_s, &watcher,
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties)) ||
      (tray && !bus.registerService(u"org.kde.StatusNotifierWatcher"_s)) ||
      !bus.registerObject(u"/org/freedesktop/portal/desktop"_s, &portal, QDBusConnection::ExportAllSlots) ||
      !bus.registerService(u"org.freedesktop.portal.Desktop"_s)) {
    std::fprintf(stderr, "fake_desktop: cannot take the services: %s\n", qPrintable(bus.lastError().message()));
    return 1;
  }
  TItemListener items;
  bus.connect(QString(), QString(), u"org.kde.StatusNotifierItem"_s, u"NewStatus"_s, &items, SLOT(NewStatus(QString)));
  bus.connect(QString(), QString(), u"com.canonical.dbusmenu"_s, u"LayoutUpdated"_s, &items,
              SLOT(LayoutUpdated(uint, int)));
  TLauncherListener launchers;
  bus.connect(QString(), QString(), u"com.canonical.Unity.LauncherEntry"_s, u"Update"_s, &launchers,
              SLOT(Update(QString, QVariantMap)));
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char line[256];
    if (!std::fgets(line, sizeof line, stdin)) {
      QCoreApplication::quit(); // the test has gone
      return;
    }
    const QStringList words = QString::fromUtf8(line).trimmed().split(u' ');
    if (words.value(0) == u"click") {
      const uint id = words.value(1).toUInt();
      const QString path = u"/org/freedesktop/Notifications"_s, interface = u"org.freedesktop.Notifications"_s;
      Emit(path, interface, u"ActivationToken"_s, {id, words.value(2, u"fake-token"_s)});
      Emit(path, interface, u"ActionInvoked"_s, {id, u"default"_s});
    } else if (words.value(0) == u"shortcut" && !portal.Bound.isEmpty()) {
      Emit(u"/org/freedesktop/portal/desktop"_s, u"org.freedesktop.portal.GlobalShortcuts"_s, u"Activated"_s,
           {QVariant::fromValue(portal.Session), portal.Bound, qulonglong(0),
            words.size() > 1 ? QVariantMap{{u"activation_token"_s, words.value(1)}} : QVariantMap()});
    } else if (words.value(0) == u"portal") {
      const QString rest = words.mid(2).join(u' ');
      if (words.value(1) == u"give")
        portal.Given = rest;
      else if (words.value(1) == u"refuse")
        portal.Given.clear();
      else if (words.value(1) == u"paths")
        portal.Paths = true;
      else if (words.value(1) == u"change")
        Emit(u"/org/freedesktop/portal/desktop"_s, u"org.freedesktop.portal.GlobalShortcuts"_s, u"ShortcutsChanged"_s,
             {QVariant::fromValue(portal.Session), QVariant::fromValue(portal.Listed(rest))});
    } else if (words.value(0) == u"property" && !watcher.Registered.isEmpty()) {
      Say(u"property %1 %2"_s.arg(words.value(1), PropertyText(ItemProperty(watcher.Registered, words.value(1)))));
    } else if (words.value(0) == u"menu" && !watcher.Registered.isEmpty()) {
      QStringList labels;
      for (const auto &[label, id] : MenuEntries(watcher.Registered))
        labels.append(label);
      Say(u"menu "_s + labels.join(u'|'));
    } else if (words.value(0) == u"menu-click" && !watcher.Registered.isEmpty()) {
      const QString wanted = words.mid(1).join(u' ');
      const auto [service, path] = ItemAddress(watcher.Registered);
      const QString menu = ItemProperty(watcher.Registered, u"Menu"_s).value<QDBusObjectPath>().path();
      for (const auto &[label, id] : MenuEntries(watcher.Registered)) {
        if (label != wanted)
          continue;
        QDBusMessage call = QDBusMessage::createMethodCall(service, menu, u"com.canonical.dbusmenu"_s, u"Event"_s);
        call.setArguments({id, u"clicked"_s, QVariant::fromValue(QDBusVariant(0)), 0u});
        QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
      }
    } else if (words.value(0) == u"watcher" && tray) {
      bus.unregisterService(u"org.kde.StatusNotifierWatcher"_s);
      watcher.Registered.clear();
      bus.registerService(u"org.kde.StatusNotifierWatcher"_s);
    } else if (words.value(0) == u"activate" && !watcher.Registered.isEmpty()) {
      const auto [service, path] = ItemAddress(watcher.Registered);
      QDBusMessage call = QDBusMessage::createMethodCall(service, path, u"org.kde.StatusNotifierItem"_s, u"Activate"_s);
      call.setArguments({0, 0});
      QDBusConnection::sessionBus().asyncCall(call);
    }
    // A round trip to the bus: it has routed everything sent before.
    QDBusConnection::sessionBus().interface()->serviceOwner(u"org.freedesktop.DBus"_s);
    Say(u"done "_s + words.value(0));
  });
  Say(u"ready"_s);
  return QCoreApplication::exec();
}

#include "fake_desktop.moc"
