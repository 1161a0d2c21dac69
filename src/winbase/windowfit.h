// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QSize>

class QWidget;

// The margins of a top-level window's frame (title bar and borders) as the
// desktop draws them; before the desktop has framed the window, a
// title bar's usual size, so that a first placement keeps it in sight.
QMargins FrameMargins(const QWidget &window);

// Moves and, where it is larger, shrinks a top-level window so that its
// frame lies wholly in the work area of the screen holding most of it (the
// first screen where it is on none). Before the desktop has framed it, the
// frame's size is a guess: it is moved only where its client would leave
// the work area, and TFitOnShow fits the real frame once it is drawn.
void FitOnScreen(QWidget &window);

// A main window's place as the settings keep it: the frame's top left and
// the client size of its normal (not maximised) state.
QPoint NormalFramePosition(const QWidget &window);
QSize NormalClientSize(const QWidget &window);
// Puts the window at a kept place, then on the screen.
void PlaceWindow(QWidget &window, QPoint framePosition, QSize clientSize);

// Fits a window on the screen once more when it is shown and when the
// desktop has framed it (the frame's real size is known only then).
class TFitOnShow : public QObject {
public:
  explicit TFitOnShow(QWidget &window);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QWidget &Window;
  int MovesToWatch = 0;
};
