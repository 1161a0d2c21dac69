// SPDX-License-Identifier: GPL-3.0-or-later
#include "emoticonpictures.h"

#include "drawnimage.h"

#include "emoticons.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor Face(255, 214, 51);
const QColor FaceEdge(176, 120, 0);
const QColor Ink(64, 40, 0);
const QColor Mouth(150, 30, 30);

void Eyes(QPainter &p, bool wink = false) {
  p.setPen(Qt::NoPen);
  p.setBrush(Ink);
  p.drawEllipse(QPointF(6.5, 7.5), 1.3, 1.8);
  if (wink) {
    p.setPen(QPen(Ink, 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.8, 7.8), QPointF(13.8, 7.2));
  } else {
    p.drawEllipse(QPointF(12.5, 7.5), 1.3, 1.8);
  }
}

void Arc(QPainter &p, qreal top, qreal height, int startDeg, int spanDeg) {
  p.setPen(QPen(Ink, 1.3, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(5.5, top, 8, height), startDeg * 16, spanDeg * 16);
}

void Smile(QPainter &p) { Arc(p, 7.5, 6.5, 200, 140); }
void Frown(QPainter &p) { Arc(p, 12, 5, 20, 140); }

void Draw(QPainter &p, int index) {
  QColor face = Face;
  if (index == 9)
    face = QColor(240, 90, 60); // red with anger
  const qreal faceTop = index == 13 ? 3.0 : 0.5;
  const QRectF faceRect(0.5, faceTop, 18, 18 - (faceTop - 0.5));
  p.setPen(QPen(FaceEdge, 1));
  p.setBrush(face);
  p.drawEllipse(faceRect);

  switch (index) {
  case 0: // smiling
    Eyes(p);
    Smile(p);
    break;
  case 1: // frowning
    Eyes(p);
    Frown(p);
    break;
  case 2: // winking
    Eyes(p, true);
    Smile(p);
    break;
  case 3: // tongue out
    Eyes(p);
    p.setPen(QPen(Ink, 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 12.5), QPointF(13, 12.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 80, 110));
    p.drawChord(QRectF(8, 10, 5, 6), 180 * 16, 180 * 16);
    break;
  case 4: { // laughing
    Eyes(p);
    QPainterPath mouth;
    mouth.moveTo(5, 11);
    mouth.lineTo(14, 11);
    mouth.arcTo(QRectF(5, 6.5, 9, 9), 0, -180);
    p.setPen(QPen(Ink, 1));
    p.setBrush(Mouth);
    p.drawPath(mouth);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6, 11.3, 7, 1.4));
    break;
  }
  case 5: // blushing
    Eyes(p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 120, 120, 170));
    p.drawEllipse(QPointF(4.3, 11), 2, 1.4);
    p.drawEllipse(QPointF(14.7, 11), 2, 1.4);
    Arc(p, 10.5, 3, 220, 100);
    break;
  case 6: // crooked mouth
    Eyes(p);
    p.setPen(QPen(Ink, 1.3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 13.5), QPointF(13, 11.5));
    break;
  case 7: // astonished
    Eyes(p);
    p.setPen(QPen(Ink, 1));
    p.setBrush(Mouth);
    p.drawEllipse(QPointF(9.5, 13), 2, 2.5);
    break;
  case 8: // kissing
    Eyes(p, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 20, 60));
    p.drawEllipse(QPointF(8.8, 12.5), 1.6, 1.4);
    p.drawEllipse(QPointF(10.6, 12.5), 1.6, 1.4);
    break;
  case 9: // angry, shouting
    p.setPen(QPen(Ink, 1.3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4.5, 5), QPointF(8, 6.5));
    p.drawLine(QPointF(14.5, 5), QPointF(11, 6.5));
    Eyes(p);
    p.setPen(QPen(Ink, 1));
    p.setBrush(Mouth);
    p.drawEllipse(QRectF(6, 11, 7, 5));
    break;
  case 10: // sunglasses
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 20));
    p.drawRoundedRect(QRectF(3.5, 5.5, 5, 3.5), 1, 1);
    p.drawRoundedRect(QRectF(10.5, 5.5, 5, 3.5), 1, 1);
    p.drawRect(QRectF(8, 6, 3, 1));
    Smile(p);
    break;
  case 11: // clenched, striped mouth
    Eyes(p);
    p.setPen(QPen(Ink, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 11, 8, 3.5));
    for (qreal x = 7.5; x < 13; x += 2)
      p.drawLine(QPointF(x, 11), QPointF(x, 14.5));
    break;
  case 12: { // wavy mouth
    Eyes(p);
    QPainterPath wave;
    wave.moveTo(5.5, 12.5);
    wave.cubicTo(7, 10.5, 8, 14.5, 9.5, 12.5);
    wave.cubicTo(11, 10.5, 12, 14.5, 13.5, 12.5);
    p.setPen(QPen(Ink, 1.3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);
    break;
  }
  case 13: // halo
    p.setPen(QPen(QColor(255, 190, 0), 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(4, 0.5, 11, 3));
    Eyes(p);
    Arc(p, 8.5, 6, 200, 140);
    break;
  case 14: // crying
    Eyes(p);
    Frown(p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 140, 255));
    p.drawEllipse(QPointF(5.5, 11.2), 1.2, 1.8);
    break;
  case 15: // crossed-out lips
    Eyes(p);
    p.setPen(QPen(Ink, 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(7, 10.5), QPointF(12, 15));
    p.drawLine(QPointF(12, 10.5), QPointF(7, 15));
    break;
  default:
    break;
  }
}

} // namespace

QImage EmoticonPicture(int index, qreal scale) {
  return DrawnImage(EmoticonPictureSize, scale, [index](QPainter &p) { Draw(p, index); });
}
