// SPDX-License-Identifier: GPL-3.0-or-later
#include "contacticons.h"

#include "consolecolors.h"
#include "drawnimage.h"

#include <QPainter>
#include <QPainterPath>

namespace {

void DrawPerson(QPainter &p, const QColor &color, bool hidden, const QColor &background) {
  QColor body = color;
  if (hidden)
    body.setAlpha(90); // a hidden window: the figure fades
  p.setPen(QPen(ReadableOn(color.darker(140), background), 1));
  p.setBrush(body);
  p.drawEllipse(QRectF(5, 1.5, 6, 6));
  QPainterPath torso;
  torso.moveTo(2.5, 15);
  torso.cubicTo(2.5, 9, 13.5, 9, 13.5, 15);
  torso.closeSubpath();
  p.drawPath(torso);
  if (hidden) {
    p.setPen(QPen(ReadableOn(QColor(80, 80, 80), background), 1.2));
    p.drawLine(QPointF(1.5, 14.5), QPointF(14.5, 1.5));
  }
}

void Draw(QPainter &p, int index, const QColor &background) {
  switch (index) {
  case 0:
  case 1:
    DrawPerson(p, QColor(150, 150, 150), index == 1, background);
    break;
  case 2:
  case 3:
    DrawPerson(p, QColor(60, 120, 220), index == 3, background);
    break;
  case 4:
  case 5:
    DrawPerson(p, QColor(230, 90, 150), index == 5, background);
    break;
  default: // ignored: a struck-out circle
    p.setPen(QPen(ReadableOn(QColor(200, 40, 40), background), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(2, 2, 12, 12));
    p.drawLine(QPointF(4, 12), QPointF(12, 4));
    break;
  }
}

} // namespace

QIcon ContactIcon(int index, const QColor &background) {
  return DrawnIcon(16, [index, background](QPainter &p) { Draw(p, index, background); });
}
