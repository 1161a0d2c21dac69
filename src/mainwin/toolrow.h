// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QAction;
class QHBoxLayout;

// The row of small buttons above the message editor: one flat button per
// command, with thin separators between groups. Lighter to make than a
// tool bar, which the row never needs to be (it neither moves nor floats).
class TToolRow : public QWidget {
public:
  explicit TToolRow(QWidget *parent = nullptr);

  // A button that shows the action's picture, tooltip and enabled state.
  void AddAction(QAction *action);
  void AddWidget(QWidget *widget);
  void AddSeparator();

private:
  QHBoxLayout *Layout;
};
