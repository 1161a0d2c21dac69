// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's D-Bus services as a test plays them, in a process of their
// own on the session bus of the test (DBUS_SESSION_BUS_ADDRESS): a
// notification service and a StatusNotifierItem watcher with a host.
//
// It tells what it is asked, one line each, on standard output:
//   ready
//   notify <id> <replaces> <summary>\t<body>
//   item <service>            (a tray icon registered itself)
// and takes commands, one a line, on standard input:
//   click <id>                (the user clicks notification <id>)
//   activate                  (the user clicks the last tray icon)
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QObject>
#include <QSocketNotifier>
#include <QVariantMap>

#include <cstdio>
#include <unistd.h>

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
  uint Notify(const QString &, uint replaces, const QString &, const QString &summary, const QString &body,
              const QStringList &, const QVariantMap &, int) {
    const uint id = replaces != 0 ? replaces : ++LastId;
    Say(u"notify %1 %2 %3\t%4"_s.arg(id).arg(replaces).arg(summary, body));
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

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  QDBusConnection bus = QDBusConnection::sessionBus();
  TNotifications notifications;
  TWatcher watcher;
  if (!bus.registerObject(u"/org/freedesktop/Notifications"_s, &notifications, QDBusConnection::ExportAllSlots) ||
      !bus.registerService(u"org.freedesktop.Notifications"_s) ||
      !bus.registerObject(u"/StatusNotifierWatcher"_s, &watcher,
                          QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) ||
      !bus.registerService(u"org.kde.StatusNotifierWatcher"_s)) {
    std::fprintf(stderr, "fake_desktop: cannot take the services: %s\n", qPrintable(bus.lastError().message()));
    return 1;
  }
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
      Emit(path, interface, u"ActivationToken"_s, {id, u"fake-token"_s});
      Emit(path, interface, u"ActionInvoked"_s, {id, u"default"_s});
    } else if (words.value(0) == u"activate" && !watcher.Registered.isEmpty()) {
      const QString item = watcher.Registered.constLast();
      const qsizetype slash = item.indexOf(u'/');
      const QString service = slash < 0 ? item : item.left(slash);
      const QString path = slash < 0 ? u"/StatusNotifierItem"_s : item.mid(slash);
      QDBusMessage call = QDBusMessage::createMethodCall(service, path, u"org.kde.StatusNotifierItem"_s, u"Activate"_s);
      call.setArguments({0, 0});
      QDBusConnection::sessionBus().asyncCall(call);
    }
  });
  Say(u"ready"_s);
  return QCoreApplication::exec();
}

#include "fake_desktop.moc"
