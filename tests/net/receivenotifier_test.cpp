// SPDX-License-Identifier: GPL-3.0-or-later
#include "loopback.h"
#include "receivenotifier.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "qtgtest.h"

#include <gtest/gtest.h>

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
  TReceiveNotifier Notifier{Transport, [this](const TReceivedDatagram &r) {
                              ++Calls;
                              if (r.Error == 0)
                                Handled.append(GetNick(r.Datagram));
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

// A sender whose destinations overlap reaches a copy twice with each
// datagram; the handler sees each once, and a message sent again later
// still comes again.
TEST(ReceiveNotifier, OverlappingDestinationsDeliverEachDatagramOnce) {
  Receiver r;
  int error = 0;
  ASSERT_TRUE(OpenLoopback(r.Transport, error));
  r.Transport.SetDestinations({htonl(INADDR_LOOPBACK), htonl(0x7FFFFFFF)}); // 127.0.0.1 and 127.255.255.255
  r.Notifier.Resume();
  for (int n = 0; n < 20; ++n)
    ASSERT_TRUE(r.Send(n));
  ASSERT_TRUE(r.WaitFor(20));
  for (int n = 0; n < 20; ++n)
    EXPECT_EQ(r.Handled[n], QByteArray::number(n));
  // A last one: if any repeat had got through, it would come before it.
  QTimer::singleShot(TRepeatFilter::WindowMs * 2, [&] { r.Send(99); });
  ASSERT_TRUE(r.WaitFor(21));
  EXPECT_EQ(r.Handled.last(), QByteArray("99"));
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
      // Runs events until the reader has queued what came: it tells the
      // main thread with an event, which finds the handler busy.
      QTimer limit;
      limit.start(5000);
      while (r.Notifier.Queued() < 1 && limit.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      pendingSeen = r.Notifier.Queued() >= 1;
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

// A burst while the main thread is busy elsewhere: the reading thread
// takes it in meanwhile. What it could not keep (a tiny queue here, or the
// system's buffer) is counted and told after the rest was handled in
// order: handled and lost always add up to what was sent.
TEST(ReceiveNotifier, ABurstIsHandledInOrderOrCountedAsLost) {
  for (const size_t limit : {TReceiveNotifier::DefaultQueueLimit, size_t{50}}) {
    Receiver r;
    int error = 0;
    ASSERT_TRUE(OpenLoopback(r.Transport, error));
    r.Notifier.SetQueueLimit(limit);
    uint64_t lost = 0;
    int told = 0;
    constexpr int Sent = 2000;
    const auto allAccounted = [&] { return static_cast<uint64_t>(r.Handled.size()) + lost == uint64_t{Sent}; };
    QObject::connect(&r.Notifier, &TReceiveNotifier::DatagramsLost, &r.Notifier, [&](quint64 n) {
      lost += n;
      ++told;
      if (allAccounted())
        r.Loop.quit();
    });
    r.Extra = [&] {
      if (allAccounted())
        r.Loop.quit();
    };
    r.Notifier.Resume();
    for (int n = 0; n < Sent; ++n)
      ASSERT_TRUE(r.Send(n));
    // The event loop runs only now, until every datagram is accounted for.
    r.WaitFor(Sent);
    EXPECT_EQ(static_cast<uint64_t>(r.Handled.size()) + lost, uint64_t{Sent}) << "limit " << limit;
    EXPECT_EQ(told > 0, lost > 0);
    for (qsizetype i = 1; i < r.Handled.size(); ++i) {
      ASSERT_LT(r.Handled[i - 1].toInt(), r.Handled[i].toInt());
    }
    if (limit == 50) {
      EXPECT_GT(lost, 0U);
    }
  }
}

// Slices: each handler call lies inside one SliceBegan/SliceEnded pair,
// and a long burst leaves the event loop room to run between slices.
TEST(ReceiveNotifier, HandlesABurstInSlicesWithTheEventLoopBetween) {
  Receiver r;
  int error = 0;
  ASSERT_TRUE(OpenLoopback(r.Transport, error));
  int depth = 0, slices = 0, outside = 0;
  qsizetype handledWhenTimerRan = -1;
  QObject::connect(&r.Notifier, &TReceiveNotifier::SliceBegan, &r.Notifier, [&] {
    ++depth;
    ++slices;
  });
  QObject::connect(&r.Notifier, &TReceiveNotifier::SliceEnded, &r.Notifier, [&] { --depth; });
  r.Extra = [&] {
    if (depth != 1)
      ++outside;
    if (r.Calls == 1)
      QTimer::singleShot(0, [&] { handledWhenTimerRan = r.Handled.size(); });
    // Work that takes a while: a burst of them outlasts a slice.
    QByteArray work(20000, 'x');
    for (int i = 0; i < 20; ++i)
      work = QByteArray::number(qHash(work)).repeated(2000);
  };
  r.Notifier.Resume();
  constexpr int Sent = 300;
  for (int n = 0; n < Sent; ++n)
    ASSERT_TRUE(r.Send(n));
  ASSERT_TRUE(r.WaitFor(Sent));
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(depth, 0);
  EXPECT_GT(slices, 1);
  EXPECT_GT(handledWhenTimerRan, 0);
  EXPECT_LT(handledWhenTimerRan, Sent);
}
