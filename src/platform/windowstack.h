// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRect>

#include <optional>

// Whether windows above a window cover it: one of them covers it when
// their intersection is at least 20 pixels both wide and high.
bool IsCoveredBy(const QRect &window, const QList<QRect> &above);

// The rectangles (screen coordinates) of the visible windows stacked above
// a top-level window, nearest first, as the X11 window manager lists them
// (_NET_CLIENT_LIST_STACKING). Nullopt where the session cannot tell (no X11,
// or a window manager that does not publish its stacking order).
std::optional<QList<QRect>> WindowsAbove(unsigned long windowId);
