// SPDX-License-Identifier: GPL-3.0-or-later
#include "rowlistview.h"

#include <QCursor>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace {

// Measured rows kept at most; more are measured again when they show.
constexpr qsizetype MaxKeptHeights = 4096;

} // namespace

TRowListView::TRowListView(QWidget *parent) : QListView(parent) {
  setUniformItemSizes(true);
  setVerticalScrollMode(ScrollPerItem);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

int TRowListView::RowCount() const { return model() ? model()->rowCount(rootIndex()) : 0; }

int TRowListView::Top() const { return verticalScrollBar()->value(); }

QModelIndex TRowListView::Index(int row) const { return model()->index(row, modelColumn(), rootIndex()); }

void TRowListView::ForgetHeights() const {
  Heights.clear();
  Nominal = 0;
}

int TRowListView::NominalHeight() const {
  if (Nominal > 0)
    return Nominal;
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const QModelIndex first = RowCount() > 0 ? Index(0) : QModelIndex();
  QAbstractItemDelegate *delegate = itemDelegateForIndex(first);
  // A row of one line: the delegate's height for a row as wide as anything.
  option.rect = QRect(0, 0, QWIDGETSIZE_MAX, 0);
  const int height = delegate && first.isValid() ? delegate->sizeHint(option, first).height() : 0;
  Nominal = std::max(height, fontMetrics().height());
  return Nominal;
}

int TRowListView::HeightOf(int row) const {
  const int width = viewport()->width();
  if (width != HeightsWidth) {
    Heights.clear();
    HeightsWidth = width;
  }
  if (const auto known = Heights.constFind(row); known != Heights.cend())
    return *known;
  if (row < 0 || row >= RowCount())
    return NominalHeight();
  const QModelIndex index = Index(row);
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = QRect(0, 0, width, NominalHeight());
  QAbstractItemDelegate *delegate = itemDelegateForIndex(index);
  const int height = std::max(1, delegate ? delegate->sizeHint(option, index).height() : NominalHeight());
  if (Heights.size() >= MaxKeptHeights)
    Heights.clear();
  Heights.insert(row, height);
  return height;
}

int TRowListView::RowsFrom(int top) const {
  const int rows = RowCount(), room = viewport()->height();
  int count = 0;
  for (int y = 0, row = top; row < rows; ++row, ++count) {
    y += HeightOf(row);
    if (y > room)
      break;
  }
  return std::max(1, count);
}

int TRowListView::TopShowing(int row) const {
  const int room = viewport()->height();
  int top = row;
  for (int y = HeightOf(row); top > 0; --top) {
    y += HeightOf(top - 1);
    if (y > room)
      break;
  }
  return top;
}

int TRowListView::RowAt(int y) const {
  const int top = Top();
  if (y < 0)
    return top - (-y + NominalHeight() - 1) / NominalHeight();
  const int rows = RowCount(), room = viewport()->height();
  int row = top, at = 0;
  for (; row < rows && at <= room; ++row) {
    const int height = HeightOf(row);
    if (y < at + height)
      return row;
    at += height;
  }
  return row + (y - at) / NominalHeight();
}

int TRowListView::RowY(int row) const {
  const int top = Top(), room = viewport()->height();
  if (row < top) {
    // Rows just above are measured (a step up shows them whole); far ones
    // are counted as rows of one line.
    qint64 y = 0;
    for (int r = top - 1; r >= row; --r)
      y -= r >= top - 64 ? HeightOf(r) : NominalHeight();
    return static_cast<int>(std::max<qint64>(y, INT_MIN / 2));
  }
  int y = 0, r = top;
  for (; r < row && y <= room; ++r)
    y += HeightOf(r);
  return static_cast<int>(std::min<qint64>(y + qint64(row - r) * NominalHeight(), INT_MAX / 2));
}

int TRowListView::verticalOffset() const {
  return static_cast<int>(std::min<qint64>(qint64(Top()) * NominalHeight(), INT_MAX));
}

QRect TRowListView::visualRect(const QModelIndex &index) const {
  if (!index.isValid() || index.parent() != rootIndex() || index.column() != modelColumn())
    return {};
  return {0, RowY(index.row()), viewport()->width(), HeightOf(index.row())};
}

QModelIndex TRowListView::indexAt(const QPoint &point) const {
  if (point.y() < 0 || !model())
    return {};
  const int row = RowAt(point.y());
  return row < RowCount() ? Index(row) : QModelIndex();
}

void TRowListView::scrollTo(const QModelIndex &index, ScrollHint hint) {
  if (!index.isValid() || index.parent() != rootIndex())
    return;
  executeDelayedItemsLayout();
  const int row = index.row(), top = Top();
  QScrollBar *bar = verticalScrollBar();
  switch (hint) {
  case EnsureVisible:
    if (row < top)
      bar->setValue(row);
    else if (RowY(row) + HeightOf(row) > viewport()->height())
      bar->setValue(TopShowing(row));
    break;
  case PositionAtTop:
    bar->setValue(row);
    break;
  case PositionAtBottom:
    bar->setValue(TopShowing(row));
    break;
  case PositionAtCenter: {
    const int room = (viewport()->height() - HeightOf(row)) / 2;
    int first = row;
    for (int y = 0; first > 0 && y + HeightOf(first - 1) <= room; --first)
      y += HeightOf(first - 1);
    bar->setValue(first);
    break;
  }
  }
}

void TRowListView::doItemsLayout() {
  ForgetHeights(); // the font, the style or the delegate may have changed
  QAbstractItemView::doItemsLayout();
}

void TRowListView::reset() {
  ForgetHeights();
  QListView::reset();
}

QModelIndex TRowListView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
  executeDelayedItemsLayout();
  const int rows = RowCount();
  if (rows == 0)
    return {};
  const QModelIndex current = currentIndex();
  if (!current.isValid())
    return Index(std::min(Top(), rows - 1));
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
    row = row > Top() ? Top() : TopShowing(row);
    break;
  case MovePageDown: {
    const int last = Top() + RowsFrom(Top()) - 1;
    row = row < last ? last : row + RowsFrom(row) - 1;
    break;
  }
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
  return Index(std::clamp(row, 0, rows - 1));
}

void TRowListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags flags) {
  if (!selectionModel())
    return;
  const QRect area = rect.normalized();
  const int rows = RowCount();
  const int first = std::max(0, RowAt(area.top()));
  const int last = std::min(rows - 1, area.bottom() < 0 ? -1 : RowAt(area.bottom()));
  QItemSelection selection;
  if (first <= last)
    selection.select(Index(first), Index(last));
  selectionModel()->select(selection, flags);
}

QRegion TRowListView::visualRegionForSelection(const QItemSelection &selection) const {
  QRegion region;
  const int rows = RowCount(), room = viewport()->height(), width = viewport()->width();
  for (int row = Top(), y = 0; row < rows && y < room; ++row) {
    const int height = HeightOf(row);
    if (selection.contains(Index(row)))
      region += QRect(0, y, width, height);
    y += height;
  }
  return region;
}

void TRowListView::updateGeometries() {
  QScrollBar *bar = verticalScrollBar();
  const int rows = RowCount();
  bar->setSingleStep(1);
  bar->setPageStep(RowsFrom(Top()));
  bar->setRange(0, rows > 0 ? TopShowing(rows - 1) : 0);
  horizontalScrollBar()->setRange(0, 0);
  QAbstractItemView::updateGeometries();
}

void TRowListView::paintEvent(QPaintEvent *event) {
  if (!model())
    return;
  QPainter painter(viewport());
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const int rows = RowCount(), width = viewport()->width();
  const QRect area = event->rect();
  const QModelIndex current = currentIndex();
  const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
  const QModelIndex hover =
      viewport()->underMouse() ? indexAt(viewport()->mapFromGlobal(QCursor::pos())) : QModelIndex();
  const QStyle::State state = option.state;
  for (int row = Top(), y = 0; row < rows && y <= area.bottom(); ++row) {
    const int height = HeightOf(row);
    option.rect = QRect(0, y, width, height);
    y += height;
    if (!option.rect.intersects(area))
      continue;
    const QModelIndex index = Index(row);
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

void TRowListView::scrollContentsBy(int, int) { viewport()->update(); }

void TRowListView::resizeEvent(QResizeEvent *event) {
  const bool atEnd = Top() == verticalScrollBar()->maximum();
  QAbstractItemView::resizeEvent(event);
  updateGeometries();
  if (atEnd)
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TRowListView::rowsInserted(const QModelIndex &parent, int start, int end) {
  QScrollBar *bar = verticalScrollBar();
  const bool atEnd = bar->value() == bar->maximum();
  const int top = bar->value();
  QAbstractItemView::rowsInserted(parent, start, end);
  if (parent != rootIndex())
    return;
  Heights.clear(); // the rows are numbered anew
  updateGeometries();
  if (atEnd)
    bar->setValue(bar->maximum());
  else if (start <= top)
    bar->setValue(top + end - start + 1);
  viewport()->update();
}

void TRowListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
  if (topLeft.parent() == rootIndex()) {
    if (bottomRight.row() - topLeft.row() >= Heights.size())
      Heights.clear();
    else
      for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
        Heights.remove(row);
  }
  // The base class unites the rectangles of every changed row: only the
  // rows in sight are worth it.
  if (topLeft.parent() != rootIndex() || topLeft == bottomRight) {
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    return;
  }
  const int first = std::max(topLeft.row(), Top());
  const int last = std::min(bottomRight.row(), Top() + RowsFrom(Top()));
  if (first <= last)
    QAbstractItemView::dataChanged(Index(first), Index(last), roles);
}
