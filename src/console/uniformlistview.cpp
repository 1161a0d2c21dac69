// SPDX-License-Identifier: GPL-3.0-or-later
#include "uniformlistview.h"

#include <QCursor>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>

TUniformListView::TUniformListView(QWidget *parent) : QListView(parent) {
  setUniformItemSizes(true);
  setVerticalScrollMode(ScrollPerItem);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

int TUniformListView::RowCount() const { return model() ? model()->rowCount(rootIndex()) : 0; }

int TUniformListView::Top() const { return verticalScrollBar()->value(); }

int TUniformListView::RowHeight() const {
  if (Height > 0)
    return Height;
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const QModelIndex first = model() && RowCount() > 0 ? model()->index(0, modelColumn(), rootIndex()) : QModelIndex();
  int height = itemDelegateForIndex(first) ? itemDelegateForIndex(first)->sizeHint(option, first).height() : 0;
  Height = std::max(height, fontMetrics().height());
  return Height;
}

int TUniformListView::PageRows() const { return std::max(1, viewport()->height() / RowHeight()); }

int TUniformListView::verticalOffset() const {
  return static_cast<int>(std::min<qint64>(qint64(Top()) * RowHeight(), INT_MAX));
}

QRect TUniformListView::visualRect(const QModelIndex &index) const {
  if (!index.isValid() || index.parent() != rootIndex() || index.column() != modelColumn())
    return {};
  const qint64 y = qint64(index.row() - Top()) * RowHeight();
  if (y < INT_MIN / 2 || y > INT_MAX / 2)
    return {};
  return {0, static_cast<int>(y), viewport()->width(), RowHeight()};
}

QModelIndex TUniformListView::indexAt(const QPoint &point) const {
  if (point.y() < 0 || !model())
    return {};
  const int row = RowAt(point.y());
  return row < RowCount() ? model()->index(row, modelColumn(), rootIndex()) : QModelIndex();
}

void TUniformListView::scrollTo(const QModelIndex &index, ScrollHint hint) {
  if (!index.isValid() || index.parent() != rootIndex())
    return;
  executeDelayedItemsLayout();
  const int row = index.row(), page = PageRows(), top = Top();
  QScrollBar *bar = verticalScrollBar();
  switch (hint) {
  case EnsureVisible:
    if (row < top)
      bar->setValue(row);
    else if (row >= top + page)
      bar->setValue(row - page + 1);
    break;
  case PositionAtTop:
    bar->setValue(row);
    break;
  case PositionAtBottom:
    bar->setValue(row - page + 1);
    break;
  case PositionAtCenter:
    bar->setValue(row - page / 2);
    break;
  }
}

void TUniformListView::doItemsLayout() {
  Height = 0; // the font, the style or the delegate may have changed
  QAbstractItemView::doItemsLayout();
}

QModelIndex TUniformListView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
  executeDelayedItemsLayout();
  const int rows = RowCount();
  if (rows == 0)
    return {};
  const QModelIndex current = currentIndex();
  if (!current.isValid())
    return model()->index(std::min(Top(), rows - 1), modelColumn(), rootIndex());
  int row = current.row();
  switch (action) {
  case MoveUp:
  case MovePrevious:
    --row;
    break;
  case MoveDown:
  case MoveNext:
    ++row;
    break;
  case MovePageUp:
    row -= PageRows();
    break;
  case MovePageDown:
    row += PageRows();
    break;
  case MoveHome:
    row = 0;
    break;
  case MoveEnd:
    row = rows - 1;
    break;
  case MoveLeft:
  case MoveRight:
    break;
  }
  return model()->index(std::clamp(row, 0, rows - 1), modelColumn(), rootIndex());
}

void TUniformListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags flags) {
  if (!selectionModel())
    return;
  const QRect area = rect.normalized();
  const int rows = RowCount();
  const int first = std::max(0, RowAt(std::max(0, area.top())));
  const int last = std::min(rows - 1, area.bottom() < 0 ? -1 : RowAt(area.bottom()));
  QItemSelection selection;
  if (first <= last)
    selection.select(model()->index(first, modelColumn(), rootIndex()),
                     model()->index(last, modelColumn(), rootIndex()));
  selectionModel()->select(selection, flags);
}

QRegion TUniformListView::visualRegionForSelection(const QItemSelection &selection) const {
  QRegion region;
  const int top = Top(), bottom = Top() + PageRows() + 1;
  for (const QItemSelectionRange &range : selection) {
    if (range.parent() != rootIndex() || range.left() > modelColumn() || range.right() < modelColumn())
      continue;
    const int first = std::max(range.top(), top), last = std::min(range.bottom(), bottom);
    if (first <= last)
      region += QRect(0, (first - top) * RowHeight(), viewport()->width(), (last - first + 1) * RowHeight());
  }
  return region;
}

void TUniformListView::updateGeometries() {
  QScrollBar *bar = verticalScrollBar();
  const int page = PageRows();
  bar->setSingleStep(1);
  bar->setPageStep(page);
  bar->setRange(0, std::max(0, RowCount() - page));
  horizontalScrollBar()->setRange(0, 0);
  QAbstractItemView::updateGeometries();
}

void TUniformListView::paintEvent(QPaintEvent *event) {
  if (!model())
    return;
  QPainter painter(viewport());
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const int height = RowHeight();
  const int rows = RowCount();
  const int first = RowAt(std::max(0, event->rect().top()));
  const int last = std::min(rows - 1, RowAt(event->rect().bottom()));
  const QModelIndex current = currentIndex();
  const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
  const QModelIndex hover =
      viewport()->underMouse() ? indexAt(viewport()->mapFromGlobal(QCursor::pos())) : QModelIndex();
  const QStyle::State state = option.state;
  for (int row = first; row <= last; ++row) {
    const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
    option.rect = QRect(0, (row - Top()) * height, viewport()->width(), height);
    option.state = state;
    if (selectionModel() && selectionModel()->isSelected(index))
      option.state |= QStyle::State_Selected;
    if (focus && index == current)
      option.state |= QStyle::State_HasFocus;
    if (index == hover)
      option.state |= QStyle::State_MouseOver;
    else
      option.state &= ~QStyle::State_MouseOver;
    itemDelegateForIndex(index)->paint(&painter, option, index);
  }
}

void TUniformListView::scrollContentsBy(int, int) { viewport()->update(); }

void TUniformListView::resizeEvent(QResizeEvent *event) {
  const bool atEnd = Top() == verticalScrollBar()->maximum();
  QAbstractItemView::resizeEvent(event);
  updateGeometries();
  if (atEnd)
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TUniformListView::rowsInserted(const QModelIndex &parent, int start, int end) {
  QScrollBar *bar = verticalScrollBar();
  const bool atEnd = bar->value() == bar->maximum();
  const int top = bar->value();
  QAbstractItemView::rowsInserted(parent, start, end);
  if (parent != rootIndex())
    return;
  updateGeometries();
  if (atEnd)
    bar->setValue(bar->maximum());
  else if (start <= top)
    bar->setValue(top + end - start + 1);
  viewport()->update();
}

void TUniformListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                   const QList<int> &roles) {
  // The base class unites the rectangles of every changed row: only the
  // rows in sight are worth it.
  if (topLeft.parent() != rootIndex() || topLeft == bottomRight) {
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    return;
  }
  const int first = std::max(topLeft.row(), Top());
  const int last = std::min(bottomRight.row(), Top() + PageRows());
  if (first <= last)
    QAbstractItemView::dataChanged(model()->index(first, modelColumn(), rootIndex()),
                                   model()->index(last, modelColumn(), rootIndex()), roles);
}
