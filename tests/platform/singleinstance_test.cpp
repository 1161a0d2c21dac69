// SPDX-License-Identifier: GPL-3.0-or-later
#include "singleinstance.h"

#include "qtgtest.h"

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(SingleInstance, TheFirstCopyWinsAndIsAskedToShowItself) {
  QTemporaryDir runtime;
  TSingleInstance first(u"quillochat-test"_s, runtime.path());
  ASSERT_TRUE(first.Acquire());
  EXPECT_EQ(QFile::permissions(runtime.filePath(u"quillochat-test"_s)) & 0x0077, 0); // the user's only

  int shown = 0;
  QEventLoop loop;
  first.OnShowRequest = [&] {
    ++shown;
    loop.quit();
  };
  TSingleInstance second(u"quillochat-test"_s, runtime.path());
  EXPECT_FALSE(second.Acquire());
  EXPECT_TRUE(second.AskFirstToShow());
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(shown, 1);
  // A later copy never listens: the first copy's socket is still there.
  EXPECT_TRUE(QFile::exists(first.SocketPath()));
}

TEST(SingleInstance, AStaleSocketNeverBlocksAStart) {
  QTemporaryDir runtime;
  {
    TSingleInstance crashed(u"quillochat-test"_s, runtime.path());
    ASSERT_TRUE(crashed.Acquire());
  }
  // What a crash leaves: the socket file, with nobody behind it and no lock.
  QFile stale(runtime.filePath(u"quillochat-test/instance.socket"_s));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  TSingleInstance next(u"quillochat-test"_s, runtime.path());
  EXPECT_TRUE(next.Acquire());
  TSingleInstance later(u"quillochat-test"_s, runtime.path());
  EXPECT_FALSE(later.Acquire());
  EXPECT_TRUE(later.AskFirstToShow());
}

TEST(SingleInstance, NobodyAnswersWhenNoCopyListens) {
  QTemporaryDir runtime;
  TSingleInstance lonely(u"quillochat-test"_s, runtime.path());
  EXPECT_FALSE(lonely.AskFirstToShow(200));
}
