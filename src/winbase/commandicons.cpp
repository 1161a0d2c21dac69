// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandicons.h"

#include "drawnimage.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QPalette>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Each picture is drawn on a 16 x 16 grid, strokes 1.2 wide.
void Magnifier(QPainter &p, bool plus) {
  p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
  p.drawLine(QPointF(9.8, 9.8), QPointF(14.5, 14.5));
  p.drawLine(QPointF(4.3, 6.5), QPointF(8.7, 6.5));
  if (plus)
    p.drawLine(QPointF(6.5, 4.3), QPointF(6.5, 8.7));
}

void Sheet(QPainter &p, const QRectF &r, const QColor &fill) {
  p.setBrush(fill);
  p.drawRect(r);
  p.setBrush(Qt::NoBrush);
}

void SortBars(QPainter &p, bool ascending) {
  for (int i = 0; i < 4; ++i) {
    const double length = 3 + 2 * (ascending ? i : 3 - i);
    p.drawLine(QPointF(1.5, 2.5 + i * 3.5), QPointF(1.5 + length, 2.5 + i * 3.5));
  }
  // The arrow points the way the values grow.
  p.drawLine(QPointF(13, 2), QPointF(13, 14));
  const double tip = ascending ? 14 : 2, back = ascending ? 11 : 5;
  p.drawLine(QPointF(13, tip), QPointF(10.5, back));
  p.drawLine(QPointF(13, tip), QPointF(15.5, back));
}

void Arrow(QPainter &p, bool forward) {
  const double from = forward ? 2.5 : 13.5, to = forward ? 13.5 : 2.5, back = forward ? 9 : 7;
  p.drawLine(QPointF(from, 8), QPointF(to, 8));
  p.drawLine(QPointF(to, 8), QPointF(back, 3.5));
  p.drawLine(QPointF(to, 8), QPointF(back, 12.5));
}

void Draw(QPainter &p, TCommandIcon command, const QColor &ink, const QColor &paper) {
  QPen pen(ink, 1.2);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  switch (command) {
  case TCommandIcon::Cut: // scissors: two handles, two crossing blades
    p.drawEllipse(QPointF(4.5, 12.5), 2.3, 2.3);
    p.drawEllipse(QPointF(11.5, 12.5), 2.3, 2.3);
    p.drawLine(QPointF(6, 10.8), QPointF(11.5, 1.5));
    p.drawLine(QPointF(10, 10.8), QPointF(4.5, 1.5));
    break;
  case TCommandIcon::Copy: // two sheets, one over the other
    Sheet(p, QRectF(1.5, 1.5, 8, 10), paper);
    Sheet(p, QRectF(6.5, 4.5, 8, 10), paper);
    break;
  case TCommandIcon::Paste: // a clipboard with a sheet on it
    p.drawRoundedRect(QRectF(2.5, 2.5, 10, 12.5), 1, 1);
    p.setBrush(ink);
    p.drawRect(QRectF(5.5, 1, 4, 3));
    p.setBrush(Qt::NoBrush);
    Sheet(p, QRectF(7, 6.5, 7.5, 8.5), paper);
    break;
  case TCommandIcon::ZoomIn:
  case TCommandIcon::ZoomOut:
    Magnifier(p, command == TCommandIcon::ZoomIn);
    break;
  case TCommandIcon::Font: { // a capital A over a base line
    QPainterPath a;
    a.moveTo(2, 13);
    a.lineTo(8, 1.5);
    a.lineTo(14, 13);
    a.moveTo(4.5, 8.5);
    a.lineTo(11.5, 8.5);
    p.drawPath(a);
    p.drawLine(QPointF(1, 15), QPointF(15, 15));
    break;
  }
  case TCommandIcon::Preferences: { // a gear wheel
    QPainterPath gear;
    for (int i = 0; i < 32; ++i) { // eight teeth
      const double angle = i * M_PI / 16 + M_PI / 32;
      const double r = (i / 2) % 2 == 0 ? 7 : 5.2;
      const QPointF point(8 + r * std::cos(angle), 8 + r * std::sin(angle));
      i == 0 ? gear.moveTo(point) : gear.lineTo(point);
    }
    gear.closeSubpath();
    gear.addEllipse(QPointF(8, 8), 2.2, 2.2);
    p.drawPath(gear);
    break;
  }
  case TCommandIcon::Minimize: // a window going down to a bar
    p.drawRect(QRectF(1.5, 1.5, 13, 9));
    p.drawLine(QPointF(1.5, 4), QPointF(14.5, 4));
    p.setBrush(ink);
    p.drawRect(QRectF(4, 13, 8, 1.5));
    break;
  case TCommandIcon::SaveAs:
  case TCommandIcon::Save: // a diskette
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1, 1);
    p.drawRect(QRectF(4.5, 1.5, 7, 4.5));
    p.drawRect(QRectF(4, 9, 8, 5.5));
    if (command == TCommandIcon::SaveAs) { // and a pen on it
      QPen marker(ink, 2);
      marker.setCapStyle(Qt::RoundCap);
      p.setPen(marker);
      p.drawLine(QPointF(9, 15), QPointF(15, 9));
    }
    break;
  case TCommandIcon::Refresh: { // a circular arrow
    p.drawArc(QRectF(2, 2, 12, 12), 90 * 16, 270 * 16);
    p.drawLine(QPointF(8, 2), QPointF(5.5, 0.2));
    p.drawLine(QPointF(8, 2), QPointF(5.5, 4.2));
    break;
  }
  case TCommandIcon::SortAscending:
  case TCommandIcon::SortDescending:
    SortBars(p, command == TCommandIcon::SortAscending);
    break;
  case TCommandIcon::Web: // a globe
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    p.drawEllipse(QPointF(8, 8), 2.8, 6.5);
    p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    p.drawLine(QPointF(2.8, 4.5), QPointF(13.2, 4.5));
    p.drawLine(QPointF(2.8, 11.5), QPointF(13.2, 11.5));
    break;
  case TCommandIcon::About: // an i in a circle
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    p.setBrush(ink);
    p.drawEllipse(QPointF(8, 4.8), 0.9, 0.9);
    p.drawLine(QPointF(8, 7.3), QPointF(8, 11.8));
    break;
  case TCommandIcon::Back:
  case TCommandIcon::Forward:
    Arrow(p, command == TCommandIcon::Forward);
    break;
  }
}

} // namespace

const char *CommandIconName(TCommandIcon command) {
  switch (command) {
  case TCommandIcon::Cut:
    return "edit-cut";
  case TCommandIcon::Copy:
    return "edit-copy";
  case TCommandIcon::Paste:
    return "edit-paste";
  case TCommandIcon::ZoomIn:
    return "zoom-in";
  case TCommandIcon::ZoomOut:
    return "zoom-out";
  case TCommandIcon::Font:
    return "preferences-desktop-font";
  case TCommandIcon::Preferences:
    return "preferences-system";
  case TCommandIcon::Minimize:
    return "window-minimize";
  case TCommandIcon::SaveAs:
    return "document-save-as";
  case TCommandIcon::Save:
    return "document-save";
  case TCommandIcon::Refresh:
    return "view-refresh";
  case TCommandIcon::SortAscending:
    return "view-sort-ascending";
  case TCommandIcon::SortDescending:
    return "view-sort-descending";
  case TCommandIcon::Web:
    return "applications-internet";
  case TCommandIcon::About:
    return "help-about";
  case TCommandIcon::Back:
    return "go-previous";
  case TCommandIcon::Forward:
    return "go-next";
  }
  return "";
}

QIcon DrawnCommandIcon(TCommandIcon command) {
  const QPalette palette = QGuiApplication::palette();
  const QColor ink = palette.color(QPalette::WindowText), paper = palette.color(QPalette::Base);
  return DrawnIcon(16, [&](QPainter &p) { Draw(p, command, ink, paper); });
}

QIcon CommandIcon(TCommandIcon command) {
  const QString name = QString::fromLatin1(CommandIconName(command));
  return QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : DrawnCommandIcon(command);
}
