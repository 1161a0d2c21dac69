// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement.h"

#include <algorithm>

QRect FitFrameIntoArea(const QRect &frame, const QRect &area) {
  if (area.isEmpty())
    return frame;
  const int width = std::min(frame.width(), area.width());
  const int height = std::min(frame.height(), area.height());
  const int x = std::clamp(frame.x(), area.left(), area.left() + area.width() - width);
  const int y = std::clamp(frame.y(), area.top(), area.top() + area.height() - height);
  return {x, y, width, height};
}

QRect AreaForFrame(const QRect &frame, const QList<QRect> &areas) {
  QRect best;
  qint64 bestShare = 0;
  for (const QRect &area : areas) {
    const QRect common = area.intersected(frame);
    const qint64 share = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
    if (share > bestShare) {
      bestShare = share;
      best = area;
    }
  }
  return bestShare > 0 ? best : areas.value(0);
}
