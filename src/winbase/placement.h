// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMargins>
#include <QRect>

// Where a top-level window goes so that the user can reach it: its frame
// (title bar included) wholly inside a work area. `frame` is the window's
// outer rectangle; the answer is that rectangle, cut to the area's size
// where it is larger and moved inside, otherwise left where it is.
QRect FitFrameIntoArea(const QRect &frame, const QRect &area);

// The work area a window belongs to: the one holding most of its frame;
// where it lies on none of them (a monitor gone since), the first one.
QRect AreaForFrame(const QRect &frame, const QList<QRect> &areas);

// The client rectangle for a frame, and back, given the frame's margins
// (title bar and borders).
inline QRect ClientOfFrame(const QRect &frame, const QMargins &margins) { return frame.marginsRemoved(margins); }
inline QRect FrameOfClient(const QRect &client, const QMargins &margins) { return client.marginsAdded(margins); }
