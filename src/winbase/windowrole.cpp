// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowrole.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QSet>
#include <QString>
#include <QWidget>

namespace {

QSet<QString> &WindowClasses() {
  static QSet<QString> classes;
  return classes;
}

QAccessibleInterface *WindowFactory(const QString &key, QObject *object) {
  if (!object || !object->isWidgetType() || !WindowClasses().contains(key))
    return nullptr;
  auto *widget = static_cast<QWidget *>(object);
  return widget->isWindow() ? new QAccessibleWidget(widget, QAccessible::Window) : nullptr;
}

} // namespace

void ReadAsWindow(const QMetaObject &windowClass) {
  if (WindowClasses().isEmpty())
    QAccessible::installFactory(WindowFactory);
  WindowClasses().insert(QString::fromLatin1(windowClass.className()));
}
