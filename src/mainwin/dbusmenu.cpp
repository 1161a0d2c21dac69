// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbusmenu.h"

#include <QAction>
#include <QActionGroup>
#include <QBuffer>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString Interface = u"com.canonical.dbusmenu"_s;

// A menu text as the protocol writes it: "_" before the letter that "&"
// marks, "__" for an underscore, and no shortcut part after a tab.
QString Label(const QString &text) {
  const QString shown = text.section(u'\t', 0, 0);
  QString label;
  label.reserve(shown.size());
  for (qsizetype i = 0; i < shown.size(); ++i) {
    const QChar c = shown[i];
    if (c == u'&') {
      if (i + 1 < shown.size() && shown[i + 1] == u'&') {
        label += u'&';
        ++i;
      } else {
        label += u'_';
      }
    } else if (c == u'_') {
      label += u"__"_s;
    } else {
      label += c;
    }
  }
  return label;
}

QByteArray IconPng(const QIcon &icon) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  icon.pixmap(QSize(16, 16), 1.0).save(&buffer, "PNG");
  return png;
}

} // namespace

QDBusArgument &operator<<(QDBusArgument &out, const TDBusMenuLayout &layout) {
  out.beginStructure();
  out << layout.Id << layout.Properties;
  out.beginArray(qMetaTypeId<QDBusVariant>());
  for (const TDBusMenuLayout &child : layout.Children)
    out << QDBusVariant(QVariant::fromValue(child));
  out.endArray();
  out.endStructure();
  return out;
}

const QDBusArgument &operator>>(const QDBusArgument &in, TDBusMenuLayout &layout) {
  in.beginStructure();
  in >> layout.Id >> layout.Properties;
  in.beginArray();
  layout.Children.clear();
  while (!in.atEnd()) {
    QDBusVariant child;
    in >> child;
    layout.Children.append(qdbus_cast<TDBusMenuLayout>(child.variant()));
  }
  in.endArray();
  in.endStructure();
  return in;
}

QDBusArgument &operator<<(QDBusArgument &out, const TDBusMenuItem &item) {
  out.beginStructure();
  out << item.Id << item.Properties;
  out.endStructure();
  return out;
}

const QDBusArgument &operator>>(const QDBusArgument &in, TDBusMenuItem &item) {
  in.beginStructure();
  in >> item.Id >> item.Properties;
  in.endStructure();
  return in;
}

QDBusArgument &operator<<(QDBusArgument &out, const TDBusMenuEvent &event) {
  out.beginStructure();
  out << event.Id << event.EventId << event.Data << event.Timestamp;
  out.endStructure();
  return out;
}

const QDBusArgument &operator>>(const QDBusArgument &in, TDBusMenuEvent &event) {
  in.beginStructure();
  in >> event.Id >> event.EventId >> event.Data >> event.Timestamp;
  in.endStructure();
  return in;
}

TDBusMenu::TDBusMenu(QMenu &menu, const QString &path, QObject *parent) : QObject(parent), Root(menu), Path(path) {
  qDBusRegisterMetaType<TDBusMenuLayout>();
  qDBusRegisterMetaType<TDBusMenuItem>();
  qDBusRegisterMetaType<QList<TDBusMenuItem>>();
  qDBusRegisterMetaType<TDBusMenuEvent>();
  qDBusRegisterMetaType<QList<TDBusMenuEvent>>();
  Watch(menu);
  QDBusConnection bus = QDBusConnection::sessionBus();
  OnBus = bus.isConnected() &&
          bus.registerObject(Path, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
}

TDBusMenu::~TDBusMenu() {
  if (OnBus)
    QDBusConnection::sessionBus().unregisterObject(Path);
}

QString TDBusMenu::TextDirection() const {
  return QGuiApplication::layoutDirection() == Qt::RightToLeft ? u"rtl"_s : u"ltr"_s;
}

void TDBusMenu::Watch(QMenu &menu) { menu.installEventFilter(this); }

bool TDBusMenu::eventFilter(QObject *, QEvent *event) {
  switch (event->type()) {
  case QEvent::ActionAdded:
  case QEvent::ActionRemoved:
  case QEvent::ActionChanged:
    Changed();
    break;
  default:
    break;
  }
  return false;
}

void TDBusMenu::Changed() {
  if (ChangePending || !OnBus)
    return;
  ChangePending = true;
  QTimer::singleShot(0, this, [this] {
    ChangePending = false;
    ++Revision;
    QDBusMessage update = QDBusMessage::createSignal(Path, Interface, u"LayoutUpdated"_s);
    update << Revision << 0;
    QDBusConnection::sessionBus().send(update);
  });
}

int TDBusMenu::IdOf(QAction *action) {
  if (const auto known = Ids.constFind(action); known != Ids.constEnd())
    return *known;
  const int id = NextId++;
  Ids.insert(action, id);
  Actions.insert(id, action);
  connect(action, &QObject::destroyed, this, [this, action, id] {
    Ids.remove(action);
    Actions.remove(id);
  });
  if (auto *submenu = action->menu<QMenu *>())
    Watch(*submenu);
  return id;
}

QAction *TDBusMenu::ActionOf(int id) const { return Actions.value(id); }

QVariantMap TDBusMenu::PropertiesOf(int id, const QStringList &names) {
  QVariantMap properties;
  if (id == 0) {
    properties.insert(u"children-display"_s, u"submenu"_s);
  } else if (QAction *action = ActionOf(id)) {
    if (action->isSeparator()) {
      properties.insert(u"type"_s, u"separator"_s);
    } else {
      properties.insert(u"label"_s, Label(action->text()));
      if (!action->isEnabled())
        properties.insert(u"enabled"_s, false);
      if (action->isCheckable()) {
        properties.insert(u"toggle-type"_s,
                          action->actionGroup() && action->actionGroup()->isExclusive() ? u"radio"_s : u"checkmark"_s);
        properties.insert(u"toggle-state"_s, action->isChecked() ? 1 : 0);
      }
      if (!action->icon().isNull() && action->isIconVisibleInMenu()) {
        if (!action->icon().name().isEmpty())
          properties.insert(u"icon-name"_s, action->icon().name());
        else
          properties.insert(u"icon-data"_s, IconPng(action->icon()));
      }
      if (action->menu<QMenu *>())
        properties.insert(u"children-display"_s, u"submenu"_s);
    }
    if (!action->isVisible())
      properties.insert(u"visible"_s, false);
  }
  if (names.isEmpty())
    return properties;
  QVariantMap asked;
  for (const QString &name : names)
    if (const auto value = properties.constFind(name); value != properties.constEnd())
      asked.insert(name, *value);
  return asked;
}

TDBusMenuLayout TDBusMenu::LayoutOf(int id, int depth, const QStringList &names) {
  TDBusMenuLayout layout{id, PropertiesOf(id, names), {}};
  if (depth == 0)
    return layout;
  QMenu *menu = &Root;
  if (id != 0) {
    QAction *action = ActionOf(id);
    menu = action ? action->menu<QMenu *>() : nullptr;
  }
  if (!menu)
    return layout;
  for (QAction *child : menu->actions())
    layout.Children.append(LayoutOf(IdOf(child), depth < 0 ? depth : depth - 1, names));
  return layout;
}

uint TDBusMenu::GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames, TDBusMenuLayout &layout) {
  layout = LayoutOf(parentId, recursionDepth, propertyNames);
  return Revision;
}

QList<TDBusMenuItem> TDBusMenu::GetGroupProperties(const QList<int> &ids, const QStringList &propertyNames) {
  QList<TDBusMenuItem> items;
  for (const int id : ids)
    if (id == 0 || ActionOf(id))
      items.append({id, PropertiesOf(id, propertyNames)});
  return items;
}

QDBusVariant TDBusMenu::GetProperty(int id, const QString &name) {
  return QDBusVariant(PropertiesOf(id, {name}).value(name));
}

void TDBusMenu::Event(int id, const QString &eventId, const QDBusVariant &, uint) {
  if (eventId != u"clicked")
    return;
  // After the answer to the panel: the action may open a window.
  if (QAction *action = ActionOf(id); action && action->isEnabled() && !action->isSeparator() && !action->menu())
    QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
}

QList<int> TDBusMenu::EventGroup(const QList<TDBusMenuEvent> &events) {
  QList<int> unknown;
  for (const TDBusMenuEvent &event : events) {
    if (event.Id != 0 && !ActionOf(event.Id))
      unknown.append(event.Id);
    else
      Event(event.Id, event.EventId, event.Data, event.Timestamp);
  }
  return unknown;
}

bool TDBusMenu::AboutToShow(int) { return false; }

QList<int> TDBusMenu::AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors) {
  idErrors.clear();
  for (const int id : ids)
    if (id != 0 && !ActionOf(id))
      idErrors.append(id);
  return {};
}
