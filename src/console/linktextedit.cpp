// SPDX-License-Identifier: GPL-3.0-or-later
#include "linktextedit.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

void TLinkTextEdit::mousePressEvent(QMouseEvent *event) {
  PressedLink = LinkAt(event->position().toPoint());
  PressedButton = event->button();
  QTextEdit::mousePressEvent(event);
  event->accept(); // the release belongs to this control too
}

void TLinkTextEdit::mouseReleaseEvent(QMouseEvent *event) {
  QTextEdit::mouseReleaseEvent(event);
  const QString link = LinkAt(event->position().toPoint());
  if (!link.isEmpty() && link == PressedLink && event->button() == PressedButton)
    Q_EMIT LinkClicked(link, event->button());
  PressedLink.clear();
  if (event->button() == Qt::RightButton)
    Q_EMIT ContextMenuRequested(event->globalPosition().toPoint());
}

void TLinkTextEdit::mouseMoveEvent(QMouseEvent *event) {
  QTextEdit::mouseMoveEvent(event);
  viewport()->setCursor(LinkAt(event->position().toPoint()).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
}

void TLinkTextEdit::contextMenuEvent(QContextMenuEvent *event) {
  // The menu opens on the release of the right button (above), and from
  // the keyboard here.
  if (event->reason() == QContextMenuEvent::Keyboard)
    Q_EMIT ContextMenuRequested(event->globalPos());
  event->accept();
}
