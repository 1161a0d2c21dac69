// SPDX-License-Identifier: GPL-3.0-or-later
#include "builtfiles.h"
#include "netns.h"

#include <QElapsedTimer>

#include "qtgtest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Two simulated hosts run the peer program; the tests drive it through stdin and judge it by the
// lines it prints. Each test gets a LAN of its own from the fixture, or is skipped where that
// cannot be made. StartPeer returns once the peer has reported its socket open, so that a datagram
// sent afterwards finds it listening.
const QString Peer = BuiltFile(u"lan_peer"_s);

// Reads lines from a peer until one starts with `prefix` (at most 10 s);
// every line read on the way is kept in `seen`.
bool ReadUntil(QProcess &peer, const QByteArray &prefix, QList<QByteArray> &seen) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 10000) {
    while (peer.canReadLine()) {
      const QByteArray line = peer.readLine().trimmed();
      seen.append(line);
      // Lines after the match stay in the process's buffer, where the next call on the same peer
      // finds them.
      if (line.startsWith(prefix))
        return true;
    }
    if (!peer.waitForReadyRead(static_cast<int>(10000 - clock.elapsed())))
      return false;
  }
  return false;
}

class Lan : public ::testing::Test {
protected:
  void SetUp() override {
    Sandbox = std::make_unique<TLanSandbox>(2);
    if (!Sandbox->Ready())
      GTEST_SKIP() << "LAN test skipped: " << Sandbox->WhyNot().toStdString();
  }
  QProcess &StartPeer(int host) {
    QProcess &p = Sandbox->Start(host, Peer, {u"--run-port"_s, u"9567"_s, u"--broadcast"_s, Sandbox->Broadcast()});
    QList<QByteArray> seen;
    EXPECT_TRUE(ReadUntil(p, "READY", seen)) << p.readAllStandardError().constData();
    // 9567 is 0x255F; with its two bytes swapped it is 0x5F25, the 24357 expected here.
    EXPECT_EQ(seen.value(seen.size() - 1), QByteArray("READY 24357"));
    return p;
  }
  std::unique_ptr<TLanSandbox> Sandbox;
};

} // namespace

TEST_F(Lan, OneBroadcastReachesEveryCopyIncludingTheSender) {
  QProcess &a = StartPeer(0);
  QProcess &b = StartPeer(1);
  a.write("send Alice\n");
  ASSERT_TRUE(a.waitForBytesWritten(10000));
  QList<QByteArray> seenA, seenB;
  ASSERT_TRUE(ReadUntil(a, "RECV", seenA)) << a.readAllStandardError().constData();
  ASSERT_TRUE(ReadUntil(b, "RECV", seenB)) << b.readAllStandardError().constData();
  // The length does not follow the nick: "Bob" in the next test gives 107 as well.
  EXPECT_EQ(seenA.last(), QByteArray("RECV 4 Alice 107"));
  EXPECT_EQ(seenB.last(), QByteArray("RECV 4 Alice 107"));
}

TEST_F(Lan, AnOversizedDatagramGivesTheReceiveError) {
  QProcess &a = StartPeer(0);
  QProcess &b = StartPeer(1);
  // With --raw the peer exits without printing READY, so StartPeer would wait for it in vain.
  QProcess &raw = Sandbox->Start(
      1, Peer, {u"--run-port"_s, u"9567"_s, u"--broadcast"_s, Sandbox->Broadcast(), u"--raw"_s, u"600"_s});
  ASSERT_TRUE(raw.waitForFinished(10000));
  EXPECT_EQ(raw.exitCode(), 0);
  for (QProcess *peer : {&a, &b}) {
    QList<QByteArray> seen;
    ASSERT_TRUE(ReadUntil(*peer, "ERROR", seen));
    EXPECT_EQ(seen, QList<QByteArray>{"ERROR 90"}); // EMSGSIZE, and nothing else
  }
  // The copies go on receiving afterwards.
  a.write("send Bob\n");
  ASSERT_TRUE(a.waitForBytesWritten(10000));
  QList<QByteArray> seen;
  ASSERT_TRUE(ReadUntil(b, "RECV", seen));
  EXPECT_EQ(seen, QList<QByteArray>{"RECV 4 Bob 107"});
}
