// SPDX-License-Identifier: GPL-3.0-or-later
#include "trayicon.h"

#include "dbusmenu.h"
#include "drawnimage.h"
#include "statusnotifieritem.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QGuiApplication>

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Two speech bubbles in a 16 x 16 box; in the second image the front one
// lights up.
void DrawTrayImage(QPainter &p, int index) {
  QPainterPath back;
  back.addRoundedRect(QRectF(5, 1, 10, 7), 2.5, 2.5);
  p.setPen(QPen(QColor(20, 70, 140), 1));
  p.setBrush(QColor(120, 170, 235));
  p.drawPath(back);
  QPainterPath front;
  front.addRoundedRect(QRectF(1, 5, 11, 8), 2.5, 2.5);
  QPolygonF tail;
  tail << QPointF(3, 12) << QPointF(2.5, 15.5) << QPointF(7, 12.5);
  front.addPolygon(tail);
  p.setBrush(index == 0 ? QColor(255, 255, 255) : QColor(255, 200, 40));
  p.drawPath(front.simplified());
}

} // namespace

QIcon TTrayIcon::TrayImage(int index) {
  return DrawnIcon(16, [index](QPainter &p) { DrawTrayImage(p, index); });
}

QPixmap TTrayIcon::Logo(qreal devicePixelRatio) {
  // The tray picture four times as large, sharp at the screen's scale.
  QImage image = DrawnImage(16, 4.0 * devicePixelRatio, [](QPainter &p) { DrawTrayImage(p, 0); });
  image.setDevicePixelRatio(devicePixelRatio);
  return QPixmap::fromImage(image);
}

QIcon TTrayIcon::ItemImage() {
  // The program's icon, where the program carries one; else the tray's.
  const QIcon program = QGuiApplication::windowIcon();
  if (!program.isNull())
    return program;
  QIcon drawn;
  for (const int size : {16, 22, 24, 32, 48, 64})
    drawn.addPixmap(QPixmap::fromImage(DrawnImage(16, size / 16.0, [](QPainter &p) { DrawTrayImage(p, 0); })));
  return drawn;
}

QIcon TTrayIcon::AttentionImage() {
  const QIcon program = ItemImage();
  QIcon icon;
  for (const int size : {16, 22, 24, 32, 48, 64}) {
    QPixmap pixmap = program.pixmap(QSize(size, size), 1.0);
    if (pixmap.isNull()) {
      pixmap = QPixmap(size, size);
      pixmap.fill(Qt::transparent);
    }
    // A red dot with a light rim in the top right corner.
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal d = size * 0.5;
    p.setPen(QPen(Qt::white, std::max(1.0, size / 16.0)));
    p.setBrush(QColor(220, 30, 30));
    p.drawEllipse(QRectF(size - d - 0.5, 0.5, d, d));
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

TTrayIcon::TTrayIcon(QObject *parent) : QObject(parent) {
  TrayAvailable = [this] { return (Item && Item->IsHosted()) || (Tray && QSystemTrayIcon::isSystemTrayAvailable()); };
  Animation.setInterval(500);
  connect(&Animation, &QTimer::timeout, this, &TTrayIcon::AnimationTimer);
}

TTrayIcon::~TTrayIcon() = default;

void TTrayIcon::SetVisible(bool visible) {
  Visible = visible;
  if (!visible) {
    // Off the panel at once: the item leaves the bus.
    Item.reset();
    MenuOnBus.reset();
  } else if (!Item) {
    ShowOnBus();
  }
  UpdateX11Icon();
}

void TTrayIcon::ShowOnBus() {
  if (!QDBusConnection::sessionBus().isConnected())
    return;
  const QString menuPath = u"/TrayMenu"_s;
  MenuOnBus = std::make_unique<TDBusMenu>(Menu, menuPath);
  // The protocol asks for the program's name in one word.
  Item = std::make_unique<TStatusNotifierItem>(QCoreApplication::applicationName().remove(u' '),
                                               MenuOnBus->IsOnBus() ? menuPath : QString());
  Item->SetTitle(QGuiApplication::applicationDisplayName());
  Item->SetIcon(QGuiApplication::desktopFileName(), ItemImage());
  Item->SetAttentionIcon(AttentionImage());
  Item->SetToolTip(Tip);
  Item->SetNeedsAttention(Blinking);
  connect(Item.get(), &TStatusNotifierItem::Activated, this, &TTrayIcon::Clicked);
  connect(Item.get(), &TStatusNotifierItem::SecondaryActivated, this, &TTrayIcon::Clicked);
  connect(Item.get(), &TStatusNotifierItem::ContextMenuRequested, this, [this](const QPoint &at) { Menu.popup(at); });
  connect(Item.get(), &TStatusNotifierItem::HostChanged, this, &TTrayIcon::UpdateX11Icon);
}

void TTrayIcon::UpdateX11Icon() {
  if (!Visible || (Item && TStatusNotifierItem::WatcherPresent())) {
    // Gone, not hidden: Qt's own icon would register over D-Bus too
    // once a watcher is there, and show a second icon.
    Tray.reset();
  } else if (!Tray) {
    Tray = std::make_unique<QSystemTrayIcon>();
    Tray->setToolTip(Tip);
    Tray->setContextMenu(&Menu);
    Tray->setIcon(TrayImage(Current));
    connect(Tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
      // A double click comes as a press (Trigger), then DoubleClick for
      // the second press: one toggle, as on a single press.
      if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::MiddleClick)
        Q_EMIT Clicked();
    });
    Tray->setVisible(true);
  }
  UpdateAnimation();
}

void TTrayIcon::UpdateAnimation() {
  if (Blinking && Tray)
    Animation.start();
  else
    Animation.stop();
}

void TTrayIcon::SetToolTip(const QString &text) {
  Tip = text;
  if (Tray)
    Tray->setToolTip(text);
  if (Item)
    Item->SetToolTip(text);
}

void TTrayIcon::ShowImage(int index) {
  Current = index;
  if (Tray)
    Tray->setIcon(TrayImage(index));
}

void TTrayIcon::SetBlinking(bool on) {
  Blinking = on;
  if (Item)
    Item->SetNeedsAttention(on);
  UpdateAnimation();
}

void TTrayIcon::AnimationTimer() { ShowImage(1 - Current); }
