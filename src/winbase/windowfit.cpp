// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowfit.h"

#include "placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QMargins FrameMargins(const QWidget &window) {
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  if (frame != client)
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
  const QString platform = QGuiApplication::platformName();
  if ((window.windowFlags() & Qt::FramelessWindowHint) || platform == u"offscreen" || platform == u"minimal")
    return {}; // nothing draws a frame
  // Not framed yet: a title bar of about two lines of text, thin borders.
  const int title = window.fontMetrics().height() * 2;
  return {2, title, 2, 2};
}

void FitOnScreen(QWidget &window) {
  QList<QRect> areas;
  const QList<QScreen *> screens = QGuiApplication::screens();
  for (const QScreen *screen : screens)
    areas.append(screen->availableGeometry());
  if (areas.isEmpty() || window.isMaximized() || window.isFullScreen())
    return;
  const QMargins margins = FrameMargins(window);
  // Framed, the frame is where the desktop drew it. Before that, pos() is
  // the corner a move asked the frame to take, and the frame's margins are
  // a guess: the window is moved only where its client alone would leave
  // the screen, and fitted exactly once the desktop has framed it. (Moving
  // by a guess would move a window that is where it belongs, a little
  // further at each start.)
  const bool framed = window.frameGeometry() != window.geometry();
  const QRect area = AreaForFrame(framed ? window.frameGeometry() : QRect(window.pos(), window.size()), areas);
  // A minimum larger than the screen (a high scale on a small screen) gives way.
  const QSize room = ClientOfFrame(area, margins).size();
  if (!room.isEmpty() && (window.minimumWidth() > room.width() || window.minimumHeight() > room.height()))
    window.setMinimumSize(window.minimumSize().boundedTo(room));
  const QSize client =
      (room.isEmpty() ? window.size() : window.size().boundedTo(room)).expandedTo(window.minimumSize());
  if (client != window.size())
    window.resize(client);
  const QRect frame =
      framed ? FrameOfClient(QRect(window.geometry().topLeft(), client), margins) : QRect(window.pos(), client);
  const QRect fitted = FitFrameIntoArea(frame, area);
  if (fitted.topLeft() != frame.topLeft())
    window.move(fitted.topLeft());
}

QPoint NormalFramePosition(const QWidget &window) {
  const QRect normal = window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
  const QMargins margins = window.frameGeometry() != window.geometry() ? FrameMargins(window) : QMargins();
  return normal.topLeft() - QPoint(margins.left(), margins.top());
}

QSize NormalClientSize(const QWidget &window) {
  return window.normalGeometry().isValid() ? window.normalGeometry().size() : window.size();
}

void PlaceWindow(QWidget &window, QPoint framePosition, QSize clientSize) {
  window.resize(clientSize);
  window.move(framePosition);
  FitOnScreen(window);
}

TFitOnShow::TFitOnShow(QWidget &window) : QObject(&window), Window(window) { window.installEventFilter(this); }

bool TFitOnShow::eventFilter(QObject *watched, QEvent *event) {
  if (watched != &Window)
    return false;
  if (event->type() == QEvent::Show) {
    FitOnScreen(Window);
    MovesToWatch = 2; // the desktop framing the window moves it
  } else if (event->type() == QEvent::Move && MovesToWatch > 0 && Window.frameGeometry() != Window.geometry()) {
    --MovesToWatch;
    FitOnScreen(Window);
  }
  return false;
}
