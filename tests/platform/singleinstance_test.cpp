// SPDX-License-Identifier: GPL-3.0-or-later
#include "singleinstance.h"

#include "qtgtest.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <future>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(SingleInstance, TheFirstCopyWinsAndIsAskedToShowItself) {
  QTemporaryDir runtime;
  TSingleInstance first(u"quillochat-test"_s, runtime.path());
  ASSERT_TRUE(first.Acquire());
  EXPECT_EQ(QFile::permissions(runtime.filePath(u"quillochat-test"_s)) & 0x0077, 0); // the user's only

  int shown = 0;
  QEventLoop loop;
  QObject::connect(&first, &TSingleInstance::ShowRequested, &first, [&] {
    ++shown;
    loop.quit();
  });
  TSingleInstance second(u"quillochat-test"_s, runtime.path());
  EXPECT_FALSE(second.Acquire());
  // The later copy is another process: it asks while the first one's
  // event loop runs.
  auto asked = std::async(std::launch::async, [&second] { return second.AskFirstToShow(5000); });
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(asked.get(), TSingleInstance::TAnswer::Shown);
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
  auto asked = std::async(std::launch::async, [&later] { return later.AskFirstToShow(5000); });
  QEventLoop loop;
  QObject::connect(&next, &TSingleInstance::ShowRequested, &next, [&loop] { loop.quit(); });
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(asked.get(), TSingleInstance::TAnswer::Shown);
}

// A first copy that is stopped or hung accepts nobody: its queue fills,
// and a later copy neither blocks nor says it was shown.
TEST(SingleInstance, AHungFirstCopyIsToldApart) {
  QTemporaryDir runtime;
  TSingleInstance first(u"quillochat-test"_s, runtime.path());
  ASSERT_TRUE(first.Acquire()); // its event loop never runs here: it hangs
  TSingleInstance later(u"quillochat-test"_s, runtime.path());
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < 8; ++i) // more than its queue holds
    EXPECT_EQ(later.AskFirstToShow(300), TSingleInstance::TAnswer::Hung) << i;
  EXPECT_LT(clock.elapsed(), 8 * 300 + 2000);
}

TEST(SingleInstance, NobodyAnswersWhenNoCopyListens) {
  QTemporaryDir runtime;
  TSingleInstance lonely(u"quillochat-test"_s, runtime.path());
  EXPECT_EQ(lonely.AskFirstToShow(200), TSingleInstance::TAnswer::NoCopy);
}

// "--toggle": the first copy is asked to do what its hotkey does, and its
// answer tells the state it is in afterwards.
TEST(SingleInstance, AToggleRequestIsCarriedOutAndAnsweredWithTheState) {
  QTemporaryDir runtime;
  bool shown = true;
  int shows = 0;
  TSingleInstance first(u"quillochat-test"_s, runtime.path(),
                        [&shown] { return shown ? QByteArray("shown") : QByteArray("hidden"); });
  ASSERT_TRUE(first.Acquire());
  QObject::connect(&first, &TSingleInstance::ToggleRequested, &first, [&shown] { shown = !shown; });
  QByteArray token;
  QObject::connect(&first, &TSingleInstance::ShowRequested, &first, [&](const QByteArray &given) {
    ++shows;
    shown = true;
    token = given;
  });
  TSingleInstance later(u"quillochat-test"_s, runtime.path());
  ASSERT_FALSE(later.Acquire());
  const auto ask = [&](TSingleInstance::TRequest request, const QByteArray &activation = {}) {
    QByteArray state;
    // The first copy's event loop runs until the later copy has its answer.
    QEventLoop loop;
    auto asked = std::async(std::launch::async, [&] {
      const auto answer = later.AskFirst(request, 5000, &state, activation);
      QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
      return answer;
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(asked.get(), TSingleInstance::TAnswer::Shown);
    return state;
  };
  EXPECT_EQ(ask(TSingleInstance::TRequest::Toggle), "hidden");
  EXPECT_EQ(ask(TSingleInstance::TRequest::Toggle), "shown");
  EXPECT_EQ(ask(TSingleInstance::TRequest::Toggle), "hidden");
  EXPECT_EQ(ask(TSingleInstance::TRequest::Show), "shown");
  EXPECT_EQ(shows, 1);
  EXPECT_EQ(token, QByteArray());
  // The token a launcher started the later copy with reaches the first;
  // what is not a token's text (a space, a control) never goes.
  EXPECT_EQ(ask(TSingleInstance::TRequest::Show, "gnome-shell-1234-5-6_TIME42"), "shown");
  EXPECT_EQ(token, QByteArray("gnome-shell-1234-5-6_TIME42"));
  for (const QByteArray &bad : {QByteArray("two words"), QByteArray("\x1b]0;x\x07"), QByteArray(300, 'a')}) {
    EXPECT_EQ(ask(TSingleInstance::TRequest::Show, bad), "shown");
    EXPECT_EQ(token, QByteArray()) << bad.constData();
  }
}
