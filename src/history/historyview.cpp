// SPDX-License-Identifier: GPL-3.0-or-later
#include "historyview.h"

#include "historydelegate.h"

#include <QMouseEvent>

void THistoryView::mousePressEvent(QMouseEvent *event) {
  PressedLink = LinkAt(event->position());
  TRowListView::mousePressEvent(event);
}

void THistoryView::mouseReleaseEvent(QMouseEvent *event) {
  TRowListView::mouseReleaseEvent(event);
  const QString link = LinkAt(event->position());
  if (event->button() == Qt::LeftButton && !link.isEmpty() && link == PressedLink)
    Q_EMIT LinkClicked(link);
  PressedLink.clear();
}

void THistoryView::mouseMoveEvent(QMouseEvent *event) {
  TRowListView::mouseMoveEvent(event);
  if (LinkAt(event->position()).isEmpty())
    viewport()->unsetCursor();
  else
    viewport()->setCursor(Qt::PointingHandCursor);
}

QString THistoryView::LinkAt(QPointF point) {
  const QModelIndex index = indexAt(point.toPoint());
  auto *delegate = dynamic_cast<THistoryDelegate *>(itemDelegateForIndex(index));
  if (!index.isValid() || !delegate)
    return {};
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = visualRect(index);
  return delegate->LinkAt(option, index, point);
}
