// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sessionbus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// The desktop's notification service as a test plays it: records what it
// is asked to show, answers with ids, and clicks a notification on request.
class TFakeNotifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
  struct TNote {
    uint Id;
    uint Replaces;
    QString AppIcon, Summary, Body;
    QStringList Actions;
    QVariantMap Hints;
  };

  // Takes the service name on a connection of its own to the bus.
  bool Register(const QString &address) {
    Bus = QDBusConnection::connectToBus(address, QStringLiteral("fake-notifications"));
    return Bus.isConnected() &&
           Bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                              QDBusConnection::ExportAllSlots) &&
           Bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
  }
  void Unregister() { Bus.unregisterService(QStringLiteral("org.freedesktop.Notifications")); }
  bool Reregister() { return Bus.registerService(QStringLiteral("org.freedesktop.Notifications")); }
  // The user clicks the notification: its activation token, then its default action.
  void Click(uint id) {
    Emit(QStringLiteral("ActivationToken"), {id, QStringLiteral("test-token")});
    Emit(QStringLiteral("ActionInvoked"), {id, QStringLiteral("default")});
  }

  // The user answers in the notification (where the service offers it).
  void Reply(uint id, const QString &text) { Emit(QStringLiteral("NotificationReplied"), {id, text}); }

  QList<TNote> Notes;
  QList<uint> Closed; // withdrawn by the program

public Q_SLOTS:
  uint Notify(const QString &, uint replaces, const QString &appIcon, const QString &summary, const QString &body,
              const QStringList &actions, const QVariantMap &hints, int) {
    const uint id = replaces != 0 ? replaces : ++LastId;
    Notes.append({id, replaces, appIcon, summary, body, actions, hints});
    return id;
  }
  QStringList GetCapabilities() {
    return {QStringLiteral("actions"), QStringLiteral("body-markup"), QStringLiteral("inline-reply")};
  }
  void CloseNotification(uint id) { Closed.append(id); }

private:
  void Emit(const QString &name, const QVariantList &arguments) {
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                     QStringLiteral("org.freedesktop.Notifications"), name);
    signal.setArguments(arguments);
    Bus.send(signal);
  }
  QDBusConnection Bus{QString()};
  uint LastId = 0;
};
