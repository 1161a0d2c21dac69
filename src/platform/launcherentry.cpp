// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcherentry.h"

#include <QDBusConnection>
#include <QDBusMessage>

using namespace Qt::StringLiterals;

TLauncherEntry::TLauncherEntry(const QString &desktopFileName, QObject *parent)
    : QObject(parent), AppUri(u"application://"_s + desktopFileName + u".desktop"_s) {
  // One object a process: docks take the entry from the signal's
  // arguments, not from the path.
  ObjectPath = u"/com/canonical/unity/launcherentry/"_s + QString::number(qHash(AppUri));
  QDBusConnection bus = QDBusConnection::sessionBus();
  Registered = bus.isConnected() && bus.registerObject(ObjectPath, this, QDBusConnection::ExportAllSlots);
}

TLauncherEntry::~TLauncherEntry() {
  if (Registered)
    QDBusConnection::sessionBus().unregisterObject(ObjectPath);
}

QVariantMap TLauncherEntry::Properties() const {
  return {{u"count"_s, qint64(Count)}, {u"count-visible"_s, Count > 0}, {u"urgent"_s, Urgent}};
}

void TLauncherEntry::Announce() const {
  if (!Registered)
    return;
  QDBusMessage update = QDBusMessage::createSignal(ObjectPath, u"com.canonical.Unity.LauncherEntry"_s, u"Update"_s);
  update << AppUri << Properties();
  QDBusConnection::sessionBus().send(update);
}

void TLauncherEntry::SetCount(int count) {
  count = std::max(count, 0);
  if (count == Count)
    return;
  Count = count;
  Announce();
}

void TLauncherEntry::SetUrgent(bool urgent) {
  if (urgent == Urgent)
    return;
  Urgent = urgent;
  Announce();
}

QString TLauncherEntry::Query(QVariantMap &properties) const {
  properties = Properties();
  return AppUri;
}
