// SPDX-License-Identifier: GPL-3.0-or-later
#include "loopback.h"
#include "receivenotifier.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "qtgtest.h"

#include <gtest/gtest.h>
#include <poll.h>

namespace {

TChatDatagram Numbered(int n) {
  TChatDatagram d = MakeCommand(dtEnter, QByteArray::number(n), 0);
  return d;
}

struct Receiver {
  TUdpTransport Transport;
  QList<QByteArray> Handled;
  int Calls = 0;
  std::function<void()> Extra;
  QEventLoop Loop;
  qsizetype Target = 0;
  TReceiveNotifier Notifier{Transport, [this] {
                              ++Calls;
                              TChatDatagram d;
                              int error = 0;
                              if (Transport.ReceiveDatagram(d, error))
                                Handled.append(GetNic(d));
                              if (Extra)
                                Extra();
                              if (Handled.size() >= Target)
                                Loop.quit();
                            }};
  bool Send(int n) {
    int error = 0;
    return Transport.SendDatagram(Numbered(n), error);
  }
  // Runs the event loop until `count` datagrams were handled (at most 5 s).
  bool WaitFor(qsizetype count) {
    Target = count;
    if (Handled.size() < count) {
      QTimer limit;
      limit.setSingleShot(true);
      QObject::connect(&limit, &QTimer::timeout, &Loop, &QEventLoop::quit);
      limit.start(5000);
      Loop.exec();
    }
    return Handled.size() == count;
  }
};

} // namespace

TEST(ReceiveNotifier, HandlesNothingUntilResumed) {
  Receiver r;
  int error = 0;
  ASSERT_TRUE(OpenLoopback(r.Transport, error));
  ASSERT_TRUE(r.Send(1));
  for (int i = 0; i < 20; ++i)
    QCoreApplication::processEvents();
  EXPECT_EQ(r.Calls, 0);
  EXPECT_FALSE(r.Notifier.IsWatching());
  r.Notifier.Resume();
  EXPECT_TRUE(r.WaitFor(1));
}

TEST(ReceiveNotifier, OneDatagramPerCallInArrivalOrder) {
  Receiver r;
  int error = 0;
  ASSERT_TRUE(OpenLoopback(r.Transport, error));
  r.Notifier.Resume();
  for (int n = 0; n < 50; ++n)
    ASSERT_TRUE(r.Send(n));
  ASSERT_TRUE(r.WaitFor(50));
  EXPECT_EQ(r.Calls, 50);
  for (int n = 0; n < 50; ++n)
    EXPECT_EQ(r.Handled[n], QByteArray::number(n));
}

TEST(ReceiveNotifier, IsNotReenteredFromALoopTheHandlerRuns) {
  Receiver r;
  int error = 0;
  ASSERT_TRUE(OpenLoopback(r.Transport, error));
  r.Notifier.Resume();
  int depth = 0, deepest = 0;
  bool pendingSeen = false;
  r.Extra = [&] {
    ++depth;
    deepest = std::max(deepest, depth);
    if (r.Calls == 1) {
      // Like a modal message box: more datagrams arrive while a nested
      // loop runs events.
      r.Send(2);
      r.Send(3);
      pollfd p{r.Transport.SocketHandle(), POLLIN, 0};
      pendingSeen = ::poll(&p, 1, 5000) == 1;
      for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    --depth;
  };
  ASSERT_TRUE(r.Send(1));
  ASSERT_TRUE(r.WaitFor(3));
  EXPECT_TRUE(pendingSeen);
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(r.Handled, (QList<QByteArray>{"1", "2", "3"}));
}

TEST(ReceiveNotifier, FollowsTheSocketAndStopsWhenTerminated) {
  Receiver r;
  r.Notifier.Resume(); // resumed before the socket exists
  int error = 0;
  ASSERT_TRUE(OpenLoopback(r.Transport, error));
  EXPECT_TRUE(r.Notifier.IsWatching());
  ASSERT_TRUE(r.Send(1));
  ASSERT_TRUE(r.WaitFor(1));

  ASSERT_TRUE(r.Transport.CloseSocket(error));
  EXPECT_FALSE(r.Notifier.IsWatching());
  ASSERT_TRUE(r.Transport.OpenSocket(error));
  EXPECT_TRUE(r.Notifier.IsWatching());

  r.Notifier.Terminate();
  EXPECT_FALSE(r.Notifier.IsWatching());
  ASSERT_TRUE(r.Send(2));
  for (int i = 0; i < 20; ++i)
    QCoreApplication::processEvents();
  EXPECT_EQ(r.Handled.size(), 1);
}
