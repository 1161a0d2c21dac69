// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QListView>

// A list scrolled by rows: the scroll bar's value is the top row, and the
// rows from it down fill the view, each as tall as the delegate says for
// the view's width (a line that wraps takes several). Only the rows in
// sight (and a page of them from the end) are ever measured, so that a list
// of millions of rows costs no more time or memory than a page of them,
// also as rows come in above or below. Rows that come in above the top keep
// the rows in sight where they are; at the end, the list stays at the end,
// with its last row whole.
class TRowListView : public QListView {
  Q_OBJECT

public:
  explicit TRowListView(QWidget *parent = nullptr);

  QRect visualRect(const QModelIndex &index) const override;
  QModelIndex indexAt(const QPoint &point) const override;
  void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
  void doItemsLayout() override;
  void reset() override;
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
  int NominalHeight() const; // of a row of one line
  int HeightOf(int row) const;
  int RowCount() const;
  int Top() const;
  // The rows from `top` down that fit whole into the view (at least one).
  int RowsFrom(int top) const;
  // The top row that puts `row` at the bottom of the view.
  int TopShowing(int row) const;
  // The row at `y` of the view (above or below it: counted in rows of one
  // line), and the top of `row`'s rectangle.
  int RowAt(int y) const;
  int RowY(int row) const;
  QModelIndex Index(int row) const;
  void ForgetHeights() const;

  mutable int Nominal = 0;
  mutable QHash<int, int> Heights; // of rows measured at HeightsWidth
  mutable int HeightsWidth = -1;
};
