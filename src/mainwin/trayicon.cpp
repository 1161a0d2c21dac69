// SPDX-License-Identifier: GPL-3.0-or-later
#include "trayicon.h"

#include "drawnimage.h"

#include <QPainter>
#include <QPainterPath>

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

TTrayIcon::TTrayIcon(QObject *parent) : QObject(parent) {
  Animation.setInterval(500);
  connect(&Animation, &QTimer::timeout, this, &TTrayIcon::AnimationTimer);
}

TTrayIcon::~TTrayIcon() = default;

void TTrayIcon::SetVisible(bool visible) {
  if (!Tray && !visible)
    return;
  if (!Tray) {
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
  }
  Tray->setVisible(visible);
}

void TTrayIcon::SetToolTip(const QString &text) {
  Tip = text;
  if (Tray)
    Tray->setToolTip(text);
}

void TTrayIcon::ShowImage(int index) {
  Current = index;
  if (Tray)
    Tray->setIcon(TrayImage(index));
}

void TTrayIcon::SetBlinking(bool on) {
  if (on)
    Animation.start();
  else
    Animation.stop();
}

void TTrayIcon::AnimationTimer() { ShowImage(1 - Current); }
