#pragma once

#include <QSyntaxHighlighter>
#include <QTextEdit>

#include <functional>

// The message editor: plain text of at most 4096 characters in the user's
// message font. Addresses in it are underlined and open on a click, like
// those in the pages. Keys go to `OnKeyDown` first, which may consume them.
class TMessageEditor : public QTextEdit {
  Q_OBJECT

public:
  static constexpr int MaxLength = 4096;

  explicit TMessageEditor(QWidget *parent = nullptr);

  std::function<bool(int key, Qt::KeyboardModifiers modifiers)> OnKeyDown;
  std::function<void(const QString &link, Qt::MouseButton button)> OnLinkClick;
  std::function<void(const QPoint &globalPos)> OnContextMenu;

  // The address under a point of the viewport, or empty.
  QString LinkAt(const QPoint &viewportPos) const;

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void insertFromMimeData(const QMimeData *source) override;

private:
  void KeepWithinLength();

  QString PressedLink;
  Qt::MouseButton PressedButton = Qt::NoButton;
};
