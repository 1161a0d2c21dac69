// SPDX-License-Identifier: GPL-3.0-or-later
#include "consolepage.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextLayout>

TConsolePage::TConsolePage(QWidget *parent) : TLinkTextEdit(parent) {
  setReadOnly(true);
  setUndoRedoEnabled(false);
  setAcceptRichText(false);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  viewport()->setMouseTracking(true);
  QScrollBar *bar = verticalScrollBar();
  connect(bar, &QScrollBar::sliderPressed, this, [this] { Q_EMIT Scrolled(true); });
  connect(bar, &QScrollBar::sliderReleased, this, [this] { Q_EMIT Scrolled(false); });
  connect(bar, &QScrollBar::actionTriggered, this, [this](int action) {
    if (action != QAbstractSlider::SliderMove)
      Q_EMIT Scrolled(false);
  });
}

int TConsolePage::RowsFrom(const QTextBlock &first) const {
  if (!first.isValid())
    return 0;
  // Lays out everything up to the end, so each paragraph knows its rows.
  document()->documentLayout()->blockBoundingRect(document()->lastBlock());
  int rows = 0;
  for (QTextBlock block = first; block.isValid(); block = block.next()) {
    const int lines = block.layout() ? block.layout()->lineCount() : 0;
    rows += lines > 0 ? lines : 1;
  }
  return rows;
}

int TConsolePage::DisplayedLineCount() const {
  const QTextDocument *doc = document();
  if (doc->isEmpty())
    return 0;
  if (CachedRows < 0)
    CachedRows = RowsFrom(doc->begin());
  // An empty last paragraph is an empty last row.
  return CachedRows - (doc->lastBlock().length() <= 1 ? 1 : 0);
}

int TConsolePage::RemoveTopDisplayedLines(int rows) {
  QTextDocument *doc = document();
  int end = 0;
  int removedRows = 0;
  for (QTextBlock block = doc->begin(); block.isValid() && rows > 0; block = block.next()) {
    const int lines = std::max(1, block.layout() ? block.layout()->lineCount() : 0);
    if (lines <= rows) {
      rows -= lines;
      removedRows += lines;
      end = block.next().isValid() ? block.next().position() : block.position() + block.length() - 1;
      continue;
    }
    // Part of a wrapped paragraph: up to the first row that stays.
    end = block.position() + block.layout()->lineAt(rows).textStart();
    removedRows += rows;
    rows = 0;
  }
  if (end <= 0)
    return 0;
  QTextCursor cursor(doc);
  cursor.setPosition(0);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  if (CachedRows >= 0)
    CachedRows = std::max(0, CachedRows - removedRows);
  return end;
}

void TConsolePage::resizeEvent(QResizeEvent *event) {
  // A page that shows its newest lines goes on showing them when it grows
  // or shrinks (the editor below it takes another height, say).
  const QScrollBar *bar = verticalScrollBar();
  const bool atEnd = bar->value() >= bar->maximum();
  QTextEdit::resizeEvent(event);
  InvalidateRowCount(); // paragraphs wrap anew
  if (atEnd)
    ScrollToEnd();
}

void TConsolePage::ScrollToEnd() {
  document()->documentLayout()->documentSize(); // lays out what is new, so the range is right
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TConsolePage::ScrollToTop() { verticalScrollBar()->setValue(0); }

QString TConsolePage::LinkAt(const QPoint &viewportPos) const { return anchorAt(viewportPos); }

void TConsolePage::ClearPage() {
  clear();
  ScanEnd = 0;
  InvalidateRowCount();
}

QList<TConsolePage *> ConsolePages(const QTabWidget &tabs) {
  QList<TConsolePage *> pages;
  for (int i = 0; i < tabs.count(); ++i)
    if (auto *page = qobject_cast<TConsolePage *>(tabs.widget(i)))
      pages.append(page);
  return pages;
}
