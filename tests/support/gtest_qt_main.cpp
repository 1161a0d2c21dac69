// SPDX-License-Identifier: GPL-3.0-or-later
// A GoogleTest main for tests of code with timers, notifiers or event loops:
// they run inside a QCoreApplication.
#include <QCoreApplication>

#include "qtgtest.h"

#include <gtest/gtest.h>

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
