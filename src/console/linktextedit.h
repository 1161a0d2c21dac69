// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QString>
#include <QTextEdit>

#include <functional>

// A text control whose links can be clicked: a press and a release of the
// same mouse button on the same link. The release of the right button
// anywhere over it asks for the context menu.
class TLinkTextEdit : public QTextEdit {
  Q_OBJECT

public:
  using QTextEdit::QTextEdit;

Q_SIGNALS:
  // A link was clicked (pressed and released on it with the same button).
  void LinkClicked(const QString &link, Qt::MouseButton button);
  // The right button or the menu key: a context menu at a point of the screen.
  void ContextMenuRequested(const QPoint &globalPos);

public:
  // The link under a point of the viewport, or empty.
  virtual QString LinkAt(const QPoint &viewportPos) const = 0;

protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

private:
  QString PressedLink;
  Qt::MouseButton PressedButton = Qt::NoButton;
};
