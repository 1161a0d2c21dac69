// SPDX-License-Identifier: GPL-3.0-or-later
#include "snapping.h"

#include <cstdlib>

// Rectangles here are left, top, width and height; right and bottom are
// left + width and top + height (one past the last pixel), as the rules use them.

QRect SnapMove(const TSnapRules &rules, const QRect &proposed, const QSize &currentSize, const QRect &workArea) {
  if (!rules.SnapEnabled && !rules.MoveInsideDesktop)
    return proposed;
  const int l = workArea.x(), t = workArea.y(), r = workArea.x() + workArea.width(),
            b = workArea.y() + workArea.height();
  int x = proposed.x(), y = proposed.y();
  const int cx = proposed.width(), cy = proposed.height();
  const int d = rules.SnapThreshold;
  if (proposed.size() == currentSize && rules.SnapEnabled) {
    if (std::abs(x - l) <= d)
      x = l;
    if (std::abs(x + cx - r) <= d)
      x = r - cx;
    if (std::abs(y - t) <= d)
      y = t;
    if (std::abs(y + cy - b) <= d)
      y = b - cy;
  }
  if (rules.MoveInsideDesktop) {
    if (x < l)
      x = l;
    if (x + cx > r)
      x = r - cx;
    if (y < t)
      y = t;
    if (y + cy > b)
      y = b - cy;
  }
  return {x, y, cx, cy};
}

QRect KeepMinimumSize(const QRect &proposed, TDragEdge edge, const QSize &minimum) {
  int left = proposed.x(), top = proposed.y();
  int right = left + proposed.width(), bottom = top + proposed.height();
  const bool narrow = minimum.width() >= proposed.width();
  const bool low = minimum.height() >= proposed.height();
  bool fromLeft = false, fromRight = false, fromTop = false, fromBottom = false;
  switch (edge) {
  case TDragEdge::Left:
  case TDragEdge::Top:
  case TDragEdge::TopLeft:
    fromLeft = fromTop = true;
    break;
  case TDragEdge::Right:
  case TDragEdge::Bottom:
  case TDragEdge::BottomRight:
    fromRight = fromBottom = true;
    break;
  case TDragEdge::TopRight:
    fromRight = fromTop = true;
    break;
  case TDragEdge::BottomLeft:
    fromLeft = fromBottom = true;
    break;
  case TDragEdge::None:
    return proposed;
  }
  if (narrow && fromLeft)
    left = right - minimum.width();
  if (narrow && fromRight)
    right = left + minimum.width();
  if (low && fromTop)
    top = bottom - minimum.height();
  if (low && fromBottom)
    bottom = top + minimum.height();
  return {left, top, right - left, bottom - top};
}

QRect StickToWorkArea(const TSnapRules &rules, const QRect &window, const QRect &workArea, bool maximized) {
  if (maximized)
    return window;
  int left = window.x(), top = window.y(), width = window.width(), height = window.height();
  const int l = workArea.x(), t = workArea.y(), w = workArea.width(), h = workArea.height();
  const int d = rules.SnapThreshold;
  if (rules.MoveInsideDesktop) {
    if (width > w)
      width = w;
    if (height > h)
      height = h;
  }
  if (!rules.SnapEnabled)
    return {left, top, width, height};
  if (std::abs(width - w) <= d)
    width = w;
  if (std::abs(height - h) <= d)
    height = h;
  if (std::abs(left - l) <= d)
    left = l;
  if (std::abs(top - t) <= d)
    top = t;
  if (std::abs(left + width - (l + w)) <= d)
    left = l + w - width;
  if (std::abs(top + height - (t + h)) <= d)
    top = t + h - height;
  return {left, top, width, height};
}
