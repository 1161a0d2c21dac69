// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>

#include <functional>
#include <memory>

// The tray icon: two images, the second shown in turn with the first every
// 500 ms while it blinks, and the tray menu.
class TTrayIcon : public QObject {
  Q_OBJECT

public:
  explicit TTrayIcon(QObject *parent = nullptr);
  ~TTrayIcon() override;

  void SetVisible(bool visible);
  bool IsVisible() const { return Tray && Tray->isVisible(); }
  // Whether a tray host really shows the icon now: asked afresh each time,
  // as a panel may come or go while the program runs. A window may hide
  // into the tray only while this holds, or nothing would be left to click.
  bool IsShown() const { return IsVisible() && TrayAvailable(); }
  // Asks the desktop whether a tray host is there (replaceable where the
  // test platform has no tray at all).
  std::function<bool()> TrayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
  // Where the tray host shows the icon, on the screen; empty while it shows none.
  QRect Geometry() const { return Tray ? Tray->geometry() : QRect(); }
  // On: the icon animates. Off: it stops on the image it shows.
  void SetBlinking(bool on);
  bool IsBlinking() const { return Animation.isActive(); }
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
  // The product logo: the first tray image at 64 x 64 logical pixels.
  static QPixmap Logo(qreal devicePixelRatio);

private:
  // Made when the icon first shows: making one connects to the desktop's
  // message bus, which a chat without a tray icon need not wait for.
  std::unique_ptr<QSystemTrayIcon> Tray;
  QTimer Animation;
  int Current = 0;
  QString Tip = QStringLiteral("Quillo Chat");
};
