// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "snapping.h"

#include <QObject>
#include <QRect>
#include <QTimer>

#include <functional>

class QWidget;

// Makes a top-level window keep to the desktop's work area: when the user
// has finished moving or resizing it (no move or resize for a moment), its
// edges snap onto the work area's borders within the threshold and, with
// confinement, it is kept inside. The window manager moves the window; the
// rules run on what it did.
class TStickyWindow : public QObject {
  Q_OBJECT

public:
  static constexpr int SettleMs = 250;

  explicit TStickyWindow(QWidget *window);

  TSnapRules Rules;
  // Where the window may go: the primary screen's work area by default.
  void SetWorkArea(std::function<QRect()> workArea) { WorkArea = std::move(workArea); }

  // The end of a move or resize: applies the rules now.
  void MoveEnded();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  std::function<QRect()> WorkArea;
  QWidget *Window = nullptr;
  QTimer Settle;
  bool Adjusting = false;
};
