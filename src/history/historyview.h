// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rowlistview.h"

#include <QString>

// The list of rows, which opens the link a click lands on: pressed and
// released on the same link, as in the pages.
class THistoryView : public TRowListView {
  Q_OBJECT

public:
  using TRowListView::TRowListView;

Q_SIGNALS:
  void LinkClicked(const QString &link);

protected:
  void mousePressEvent(QMouseEvent *event) override;

  void mouseReleaseEvent(QMouseEvent *event) override;

  void mouseMoveEvent(QMouseEvent *event) override;

private:
  QString LinkAt(QPointF point);

  QString PressedLink;
};
