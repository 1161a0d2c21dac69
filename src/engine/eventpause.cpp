// SPDX-License-Identifier: GPL-3.0-or-later
#include "eventpause.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

void RunEventsDuring(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
  for (int i = 0; i < 15; ++i)
    QCoreApplication::processEvents();
}
