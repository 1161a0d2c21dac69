// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QImage>
#include <QPainter>

#include <functional>

// A picture drawn by code in a `size` x `size` box of logical pixels, made
// at `scale` times the pixels and carrying that device pixel ratio, so it
// shows sharp at the same logical size.
QImage DrawnImage(int size, qreal scale, const std::function<void(QPainter &)> &draw);
// The same picture at 1x and 2x, as an icon.
QIcon DrawnIcon(int size, const std::function<void(QPainter &)> &draw);
