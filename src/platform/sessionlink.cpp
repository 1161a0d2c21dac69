// SPDX-License-Identifier: GPL-3.0-or-later
#include "sessionlink.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>

#include <X11/ICE/ICElib.h>

namespace {

std::function<void()> &Ended() {
  static std::function<void()> ended;
  return ended;
}

void ConnectionBroke(IceConn) {
  // Returning leaves the connection dead, and the program goes on: ended
  // from the event loop, once. Before the loop runs (the connection being
  // opened) the program just goes on without a session manager.
  if (!QCoreApplication::instance() || !QAbstractEventDispatcher::instance() || !Ended())
    return;
  QTimer::singleShot(0, QCoreApplication::instance(), std::exchange(Ended(), nullptr));
}

} // namespace

void WatchSessionManagerLink(std::function<void()> ended) {
  Ended() = std::move(ended);
  IceSetIOErrorHandler(ConnectionBroke);
}
