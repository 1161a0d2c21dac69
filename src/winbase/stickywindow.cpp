// SPDX-License-Identifier: GPL-3.0-or-later
#include "stickywindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

TStickyWindow::TStickyWindow(QWidget *window) : QObject(window), Window(window) {
  WorkArea = [] { return QGuiApplication::primaryScreen()->availableGeometry(); };
  Settle.setSingleShot(true);
  Settle.setInterval(SettleMs);
  connect(&Settle, &QTimer::timeout, this, &TStickyWindow::MoveEnded);
  Window->installEventFilter(this);
}

bool TStickyWindow::eventFilter(QObject *watched, QEvent *event) {
  if (watched == Window && !Adjusting && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
      Window->isVisible())
    Settle.start();
  return QObject::eventFilter(watched, event);
}

void TStickyWindow::MoveEnded() {
  Settle.stop();
  // A maximised window belongs to the window manager: no snap may move it.
  if (!Window->isVisible() || Window->isMinimized() || Window->isMaximized() || Window->isFullScreen())
    return;
  // The rules speak of the outer rectangle, frame included.
  const QRect frame = Window->frameGeometry();
  QRect wanted = SnapMove(Rules, frame, frame.size(), WorkArea());
  wanted = StickToWorkArea(Rules, wanted, WorkArea(), false);
  if (wanted == frame)
    return;
  const QRect inner = Window->geometry();
  Adjusting = true;
  Window->setGeometry(wanted.x() + (inner.x() - frame.x()), wanted.y() + (inner.y() - frame.y()),
                      wanted.width() - (frame.width() - inner.width()),
                      wanted.height() - (frame.height() - inner.height()));
  Adjusting = false;
}
