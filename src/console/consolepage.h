#pragma once

#include <QPoint>
#include <QString>
#include <QTextBlock>
#include <QTextEdit>

#include <functional>

// One message page of the console: read-only rich text with clickable
// links (nicks and addresses) and embedded pictures. A click on a link is a
// press and a release of the same button on the same link.
class TConsolePage : public QTextEdit {
  Q_OBJECT

public:
  explicit TConsolePage(QWidget *parent = nullptr);

  std::function<void(const QString &link, Qt::MouseButton button)> OnLinkClick;
  // The right button was released over the page (the context menu's place).
  std::function<void(const QPoint &globalPos)> OnContextMenu;
  // The user starts (true) or ends (false) dragging the scroll box, or
  // scrolls in any other way (false).
  std::function<void(bool thumbTracking)> OnScrolled;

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
  // The link under a point of the viewport, or empty.
  QString LinkAt(const QPoint &viewportPos) const;
  void ClearPage();

  // Where the emoticon scan has reached (characters before it are done).
  int EmoticonScanEnd = 0;

protected:
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

private:
  mutable int CachedRows = -1;
  QString PressedLink;
  Qt::MouseButton PressedButton = Qt::NoButton;
};
