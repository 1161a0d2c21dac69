// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusArgument>
#include <QDBusVariant>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QAction;
class QMenu;

// One item of a menu as com.canonical.dbusmenu carries it: its id, its
// properties and its children, each again an item.
struct TDBusMenuLayout {
  int Id = 0;
  QVariantMap Properties;
  QList<TDBusMenuLayout> Children;
};
// An item's id and properties, as a group of them is asked for.
struct TDBusMenuItem {
  int Id = 0;
  QVariantMap Properties;
};
// A click (or another event) on an item, in a group of them.
struct TDBusMenuEvent {
  int Id = 0;
  QString EventId;
  QDBusVariant Data;
  uint Timestamp = 0;
};
Q_DECLARE_METATYPE(TDBusMenuLayout)
Q_DECLARE_METATYPE(TDBusMenuItem)
Q_DECLARE_METATYPE(TDBusMenuEvent)

// A QMenu on the session bus under the com.canonical.dbusmenu interface,
// for a panel that shows a tray item's menu itself (the StatusNotifierItem
// protocol names the menu by this object's path): its entries, their
// labels with the "&" letter, separators, checks and icons, kept current
// as the menu's actions change (a change of language), and a click runs
// the action as a click in the menu would.
class TDBusMenu : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
  Q_PROPERTY(uint Version READ Version)
  Q_PROPERTY(QString TextDirection READ TextDirection)
  Q_PROPERTY(QString Status READ Status)
  Q_PROPERTY(QStringList IconThemePath READ IconThemePath)

public:
  TDBusMenu(QMenu &menu, const QString &path, QObject *parent = nullptr);
  ~TDBusMenu() override;
  bool IsOnBus() const { return OnBus; }

  uint Version() const { return 3; }
  QString TextDirection() const;
  QString Status() const { return QStringLiteral("normal"); }
  QStringList IconThemePath() const { return {}; }

public Q_SLOTS:
  uint GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames, TDBusMenuLayout &layout);
  QList<TDBusMenuItem> GetGroupProperties(const QList<int> &ids, const QStringList &propertyNames);
  QDBusVariant GetProperty(int id, const QString &name);
  void Event(int id, const QString &eventId, const QDBusVariant &data, uint timestamp);
  QList<int> EventGroup(const QList<TDBusMenuEvent> &events);
  bool AboutToShow(int id);
  QList<int> AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  int IdOf(QAction *action);
  QAction *ActionOf(int id) const;
  QVariantMap PropertiesOf(int id, const QStringList &names);
  TDBusMenuLayout LayoutOf(int id, int depth, const QStringList &names);
  void Watch(QMenu &menu);
  // The menu changed: the panel is told once, after the change is done.
  void Changed();

  QMenu &Root;
  QString Path;
  bool OnBus = false;
  uint Revision = 1;
  bool ChangePending = false;
  QHash<QAction *, int> Ids;
  QHash<int, QPointer<QAction>> Actions;
  int NextId = 1;
};

QDBusArgument &operator<<(QDBusArgument &out, const TDBusMenuLayout &layout);
const QDBusArgument &operator>>(const QDBusArgument &in, TDBusMenuLayout &layout);
QDBusArgument &operator<<(QDBusArgument &out, const TDBusMenuItem &item);
const QDBusArgument &operator>>(const QDBusArgument &in, TDBusMenuItem &item);
QDBusArgument &operator<<(QDBusArgument &out, const TDBusMenuEvent &event);
const QDBusArgument &operator>>(const QDBusArgument &in, TDBusMenuEvent &event);
