// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

#include <functional>
#include <memory>

class TDBusMenu;
class TStatusNotifierItem;

// The tray icon. Where the desktop's panel takes icons over D-Bus (a
// StatusNotifierItem watcher: KDE, GNOME with AppIndicator, the Wayland
// panels), an item of our own with its menu on the bus, which asks for
// attention by its status; elsewhere an X11 tray icon, two images shown in
// turn every 500 ms while it blinks. A panel that comes or goes while the
// program runs takes the item over, or leaves it to the X11 tray.
class TTrayIcon : public QObject {
  Q_OBJECT

public:
  explicit TTrayIcon(QObject *parent = nullptr);
  ~TTrayIcon() override;

  void SetVisible(bool visible);
  bool IsVisible() const { return Visible && (Item || Tray); }
  // Whether a tray host really shows the icon now: asked afresh each time,
  // as a panel may come or go while the program runs. A window may hide
  // into the tray only while this holds, or nothing would be left to click.
  bool IsShown() const { return IsVisible() && TrayAvailable(); }
  // How to ask whether a tray host is there: the desktop by default; a
  // platform without any tray (offscreen) may be told otherwise.
  void SetTrayCheck(std::function<bool()> available) { TrayAvailable = std::move(available); }
  // Where the X11 tray shows the icon, on the screen; empty while it shows
  // none (a panel over D-Bus does not say).
  QRect Geometry() const { return Tray ? Tray->geometry() : QRect(); }
  // On: the icon asks for attention (the X11 tray's icon animates). Off:
  // it shows the first image again.
  void SetBlinking(bool on);
  bool IsBlinking() const { return Blinking; }
  void ShowImage(int index);
  void SetToolTip(const QString &text);
  QString ToolTip() const { return Tip; }
  int Image() const { return Current; }
  // The animation timer's handler: the next image.
  void AnimationTimer();

  QMenu Menu;
  // A press of a mouse button other than the right one.
Q_SIGNALS:
  // A click (or a middle click) on the icon.
  void Clicked();

public:
  static QIcon TrayImage(int index);
  // What a panel over D-Bus shows: the program's icon.
  static QIcon ItemImage();
  // The program's icon with a mark that something waits: what a panel
  // over D-Bus shows while the item asks for attention.
  static QIcon AttentionImage();
  // The product logo: the first tray image at 64 x 64 logical pixels.
  static QPixmap Logo(qreal devicePixelRatio);

private:
  std::function<bool()> TrayAvailable;
  void ShowOnBus();
  // The X11 tray's icon, only while no panel takes the item over D-Bus.
  void UpdateX11Icon();
  void UpdateAnimation();

  bool Visible = false;
  bool Blinking = false;
  // Made when the icon first shows: making one connects to the desktop's
  // message bus, which a chat without a tray icon need not wait for.
  std::unique_ptr<QSystemTrayIcon> Tray;
  std::unique_ptr<TDBusMenu> MenuOnBus;
  std::unique_ptr<TStatusNotifierItem> Item;
  QTimer Animation;
  int Current = 0;
  QString Tip = QStringLiteral("Quillo Chat");
};
