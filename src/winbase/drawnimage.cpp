// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawnimage.h"

QImage DrawnImage(int size, qreal scale, const std::function<void(QPainter &)> &draw) {
  const int side = qRound(size * scale);
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(scale, scale);
  draw(painter);
  painter.end();
  image.setDevicePixelRatio(scale);
  return image;
}

QIcon DrawnIcon(int size, const std::function<void(QPainter &)> &draw) {
  QIcon icon;
  for (const qreal scale : {1.0, 2.0})
    icon.addPixmap(QPixmap::fromImage(DrawnImage(size, scale, draw)));
  return icon;
}
