// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "linktextedit.h"
#include <QPoint>
#include <QString>
#include <QTextBlock>

#include <functional>

// One message page of the console: read-only rich text with clickable
// links (nicks and addresses) and embedded pictures.
class TConsolePage : public TLinkTextEdit {
  Q_OBJECT

public:
  explicit TConsolePage(QWidget *parent = nullptr);

  // The user starts (true) or ends (false) dragging the scroll box, or
  // scrolls in any other way (false).

Q_SIGNALS:
  // The user scrolled the page (by dragging the thumb, or otherwise).
  void Scrolled(bool thumbTracking);

public:
  // The rows of text as the page displays them (a wrapped paragraph counts
  // each of its rows; an empty last row does not count). Kept up to date by
  // the writer, counted afresh after a resize, a new font or a clear.
  int DisplayedLineCount() const;
  // Removes the topmost displayed rows; returns the characters removed.
  int RemoveTopDisplayedLines(int rows);
  // The rows of the paragraphs from `first` to the end, laid out now.
  int RowsFrom(const QTextBlock &first) const;
  // The writer changed the paragraphs from a row count it knew: the new count.
  void SetRowCount(int rows) const { CachedRows = rows; }
  void InvalidateRowCount() const { CachedRows = -1; }
  void ScrollToEnd();
  void ScrollToTop();
  QString LinkAt(const QPoint &viewportPos) const override;
  void ClearPage();

  // Where the emoticon scan has reached (characters before it are done).
  int EmoticonScanEnd() const { return ScanEnd; }
  void SetEmoticonScanEnd(int at) { ScanEnd = at; }

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  int ScanEnd = 0;
  mutable int CachedRows = -1;
};

class QTabWidget;
// The console pages among `tabs`' pages, hidden ones included, in the
// order of the tabs.
QList<TConsolePage *> ConsolePages(const QTabWidget &tabs);
