// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>

// How a main window keeps to the desktop's work area.
struct TSnapRules {
  bool SnapEnabled = true;
  bool MoveInsideDesktop = false;
  int SnapThreshold = 5; // pixels, equality included
};

// Which edge or corner of the window the user drags.
enum class TDragEdge { Left, Top, TopLeft, Right, Bottom, BottomRight, TopRight, BottomLeft, None };

// A proposed move (or resize) of the window: edges within the threshold of
// the work area's snap onto it when the window is moved (its size is
// `currentSize`); with confinement the window is kept inside the work area.
QRect SnapMove(const TSnapRules &rules, const QRect &proposed, const QSize &currentSize, const QRect &workArea);

// A proposed rectangle while the user drags an edge: never smaller than the
// minimum size, the edge opposite the dragged one staying where it is.
QRect KeepMinimumSize(const QRect &proposed, TDragEdge edge, const QSize &minimum);

// The end of a move or resize: confinement cuts the size to the work area,
// then size and edges within the threshold snap onto it. A maximised
// window is left alone.
QRect StickToWorkArea(const TSnapRules &rules, const QRect &window, const QRect &workArea, bool maximized);
