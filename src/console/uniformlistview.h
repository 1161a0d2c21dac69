// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListView>

// A list whose rows all have one height, the delegate's. It lays nothing
// out: which rows it shows follows from the scroll bar, whose value is the
// top row, so that a list of millions of rows costs no more time or memory
// than a page of them, also as rows come in above or below. Rows that come
// in above the top keep the rows in sight where they are; at the end, the
// list stays at the end.
class TUniformListView : public QListView {
  Q_OBJECT

public:
  explicit TUniformListView(QWidget *parent = nullptr);

  QRect visualRect(const QModelIndex &index) const override;
  QModelIndex indexAt(const QPoint &point) const override;
  void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
  void doItemsLayout() override;
  // Typing in the list does not look through its rows for the text: with
  // millions of them that would stop the program.
  void keyboardSearch(const QString &) override {}

protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  int horizontalOffset() const override { return 0; }
  int verticalOffset() const override;
  bool isIndexHidden(const QModelIndex &) const override { return false; }
  void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags flags) override;
  QRegion visualRegionForSelection(const QItemSelection &selection) const override;
  void updateGeometries() override;
  void paintEvent(QPaintEvent *event) override;
  void scrollContentsBy(int dx, int dy) override;
  void resizeEvent(QResizeEvent *event) override;
  void rowsInserted(const QModelIndex &parent, int start, int end) override;
  void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles = {}) override;

private:
  int RowHeight() const;
  int RowCount() const;
  int Top() const;
  int PageRows() const; // the rows that fit whole
  int RowAt(int y) const { return Top() + y / RowHeight(); }

  mutable int Height = 0; // of a row, once asked
};
