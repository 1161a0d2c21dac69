// SPDX-License-Identifier: GPL-3.0-or-later
#include "screenreader.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QString>
#include <QtGlobal>

using namespace Qt::StringLiterals;

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

void AnnounceToScreenReader(QObject &source, const QString &text, TAnnouncement how) {
  QAccessibleAnnouncementEvent event(&source, text);
  event.setPoliteness(how == TAnnouncement::Assertive ? QAccessible::AnnouncementPoliteness::Assertive
                                                      : QAccessible::AnnouncementPoliteness::Polite);
  QAccessible::updateAccessibility(&event);
}

#else

// Qt before 6.8 has no announcement event. Its AT-SPI bridge serves each
// accessible object at a path made of the object's id, on its own
// connection to the accessibility bus (named "a11y"); the announcement
// goes out on that connection, from the source's path, in the form the
// bridge of later Qt versions gives it: AT-SPI's Object:Announcement
// signal (at-spi2-core 2.46), the politeness in its first detail.
void AnnounceToScreenReader(QObject &source, const QString &text, TAnnouncement how) {
  if (!QAccessible::isActive() || text.isEmpty())
    return;
  QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&source);
  QDBusConnection bus(u"a11y"_s);
  if (!accessible || !bus.isConnected())
    return;
  const QString path = u"/org/a11y/atspi/accessible/"_s + QString::number(QAccessible::uniqueId(accessible));
  QDBusMessage signal = QDBusMessage::createSignal(path, u"org.a11y.atspi.Event.Object"_s, u"Announcement"_s);
  // The application's root, as every event of the bridge names it.
  QDBusArgument application;
  application.beginStructure();
  application << bus.baseService() << QDBusObjectPath(u"/org/a11y/atspi/accessible/root"_s);
  application.endStructure();
  constexpr int Polite = 1, Assertive = 2; // AT-SPI's live-region politeness
  signal << QString() << (how == TAnnouncement::Assertive ? Assertive : Polite) << 0
         << QVariant::fromValue(QDBusVariant(text)) << QVariant::fromValue(application);
  bus.send(signal);
}

#endif
