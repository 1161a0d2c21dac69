// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QString>

class QDBusServiceWatcher;
class TStatusNotifierObject;

// The program's icon in a desktop's panel over D-Bus, the
// StatusNotifierItem protocol (KDE Plasma, GNOME's AppIndicator extension,
// waybar and the other Wayland panels): an object on the session bus that
// the panel's watcher is told about, now and whenever a watcher comes (a
// panel started after the program, or restarted). It says by its status
// that something waits (the panel shows the attention icon, or marks the
// item), where an X11 tray icon could only swap its pictures; it gives the
// icon by its installed name and as pictures in several sizes. Its menu is
// another object on the bus (com.canonical.dbusmenu), named by path.
class TStatusNotifierItem : public QObject {
  Q_OBJECT

public:
  // `id`: the program's name in one word; `menuPath`: where its menu is
  // on the bus (empty: none, the panel asks for it with ContextMenu).
  TStatusNotifierItem(const QString &id, const QString &menuPath, QObject *parent = nullptr);
  ~TStatusNotifierItem() override;

  // Whether a desktop's watcher is on the session bus now.
  static bool WatcherPresent();
  // Whether the item is registered with a watcher that has a panel to
  // show it (asked of the watcher each time).
  bool IsHosted() const;

  void SetTitle(const QString &title);
  // The icon: the theme's icon of this name where the panel finds one,
  // else the pictures, at the sizes panels ask for.
  void SetIcon(const QString &name, const QIcon &icon);
  void SetAttentionIcon(const QIcon &icon);
  void SetToolTip(const QString &text);
  // On: the item needs attention (status NeedsAttention); off: Active.
  void SetNeedsAttention(bool on);
  bool NeedsAttention() const { return Attention; }

Q_SIGNALS:
  // The panel's click (left), middle click, and a request for the menu
  // where it does not show the menu itself; at a point on the screen.
  void Activated(const QPoint &at);
  void SecondaryActivated(const QPoint &at);
  void ContextMenuRequested(const QPoint &at);
  // A watcher came or went: whether the item is shown may have changed.
  void HostChanged();

private:
  friend class TStatusNotifierObject;
  void RegisterWithWatcher();
  void Announce(const char *signal, const QVariantList &arguments = {}) const;

  TStatusNotifierObject *Exported = nullptr;
  QDBusServiceWatcher *WatcherWatch = nullptr;
  QString ServiceName;
  bool OnBus = false;
  bool Attention = false;
};
