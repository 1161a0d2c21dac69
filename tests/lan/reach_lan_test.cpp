// SPDX-License-Identifier: GPL-3.0-or-later
// Reach on a simulated LAN: several copies on one host (the chat program,
// terminal clients, a second user's copy) sharing the chat port, and two
// subnets joined by a router that passes no broadcast, bridged by a copy
// that sends to both. Needs root for the namespaces; skipped otherwise.
#include "builtfiles.h"
#include "chatseed.h"
#include "lanfiles.h"
#include "netns.h"
#include "termpeer.h"

#include "qtgtest.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString Term = BuiltFile(u"quillo-term"_s);
const QString Chat = BuiltFile(u"QuilloChat"_s);

TPeer StartTerm(TLanSandbox &lan, int host, const QString &nick, const QStringList &broadcasts, int user = 0) {
  QStringList args{u"--nick"_s, nick, u"--codepage"_s, u"windows-1252"_s, u"--no-history"_s};
  for (const QString &b : broadcasts)
    args << u"--broadcast"_s << b;
  QProcess &p = lan.Start(host, Term, args, user);
  p.setReadChannel(QProcess::StandardOutput);
  return TPeer{&p, {}};
}

} // namespace

// Host 0 runs the chat program, a terminal client of the same user and one
// of a second user, and then the second user's chat program; host 1 a
// terminal client. Every copy is an ordinary peer of the others.
TEST(ReachLan, SeveralCopiesOnOneHostAreOrdinaryPeers) {
  TLanSandbox lan(2);
  if (!lan.Ready())
    GTEST_SKIP() << "LAN test skipped: " << lan.WhyNot().toStdString();
  qputenv("QT_QPA_PLATFORM", "offscreen"); // the chat programs need no display here
  const QString history = lan.Home(0) + u"/chat.history"_s;
  ASSERT_TRUE(SeedChat(lan.Home(0), lan.Broadcast(), [&](TConfig &c) {
    c.SetBool(ChatCfg::history_enabled, true);
    c.SetStr(ChatCfg::history_file_name, history);
  }));
  const QString secondHistory = lan.Home(0, 1) + u"/chat.history"_s;
  ASSERT_TRUE(SeedChat(lan.Home(0, 1), lan.Broadcast(), [&](TConfig &c) {
    c.SetStr(ChatCfg::user_name, u"Quinn"_s);
    c.SetBool(ChatCfg::history_enabled, true);
    c.SetStr(ChatCfg::history_file_name, secondHistory);
  }));

  TPeer olga = StartTerm(lan, 1, u"Olga"_s, {lan.Broadcast()});
  ASSERT_TRUE(olga.WaitFor(u"<Olga> entering chat..."_s));
  QProcess &quill = lan.Start(0, Chat, {});
  ASSERT_TRUE(olga.WaitFor(u"<Quill> entering chat..."_s)) << quill.readAllStandardError().constData();
  TPeer tom = StartTerm(lan, 0, u"Tom"_s, {lan.Broadcast()});
  ASSERT_TRUE(tom.WaitFor(u"<Tom> entering chat..."_s)) << tom.Process->readAllStandardError().constData();
  TPeer tina = StartTerm(lan, 0, u"Tina"_s, {lan.Broadcast()}, 1);
  ASSERT_TRUE(tina.WaitFor(u"<Tina> entering chat..."_s)) << tina.Process->readAllStandardError().constData();
  QProcess &quinn = lan.Start(0, Chat, {}, 1); // the second user's window: a session of its own
  ASSERT_TRUE(olga.WaitFor(u"<Quinn> entering chat..."_s)) << quinn.readAllStandardError().constData();
  for (TPeer *peer : {&olga, &tom, &tina}) {
    // Each copy reads the entry in its own time; asked before, it would
    // rightly not list Quinn yet.
    ASSERT_TRUE(peer->WaitFor(u"<Quinn> entering chat..."_s)) << peer->Out.join(u'\n').toStdString();
    peer->Say("/who");
    EXPECT_TRUE(peer->WaitFor(u"Present: Olga, Quill, Quinn, Tina, Tom"_s)) << peer->Out.join(u'\n').toStdString();
  }

  // Public and private messages between copies of one host and across.
  tom.Say("hello from tom");
  for (TPeer *peer : {&olga, &tina})
    EXPECT_TRUE(peer->WaitFor(u"<Tom> hello from tom"_s));
  for (const QString &file : {history, secondHistory})
    EXPECT_TRUE(WaitForFileText(file, "<Tom> hello from tom\r\n", *olga.Process)) << file.toStdString();
  olga.Say("/p Tina: psst tina");
  EXPECT_TRUE(tina.WaitFor(u"<Olga> psst tina"_s));
  tina.Say("/p Tom: psst tom");
  EXPECT_TRUE(tom.WaitFor(u"<Tina> psst tom"_s));
  tom.Say("/p Quill: psst quill");
  EXPECT_TRUE(WaitForFileText(history, "<Tom> (private) psst quill\r\n", *tom.Process));
  tina.Say("/p Quinn: psst quinn");
  EXPECT_TRUE(WaitForFileText(secondHistory, "<Tina> (private) psst quinn\r\n", *tina.Process));
  // Nobody else saw the private ones.
  EXPECT_FALSE(olga.Has(u"psst tom"_s) || olga.Has(u"psst quill"_s));
  EXPECT_FALSE(ReadFile(history).contains("psst quinn"));

  // A nick is unique across copies of one host as across hosts: a script
  // of the second user that asks for "Tom" is refused.
  QProcess &clash = lan.Start(
      0, Term,
      {u"--nick"_s, u"Tom"_s, u"--broadcast"_s, lan.Broadcast(), u"--no-history"_s, u"--send"_s, u"am I Tom?"_s}, 1);
  ASSERT_TRUE(clash.waitForFinished(20000));
  EXPECT_EQ(clash.exitCode(), 3) << clash.readAllStandardError().constData();
  EXPECT_FALSE(olga.Has(u"am I Tom?"_s));

  // Leaving: a copy of one host goes, the others there stay.
  EXPECT_EQ(tina.Finish(), 0);
  for (TPeer *peer : {&olga, &tom})
    EXPECT_TRUE(peer->WaitFor(u"<Tina> leaving chat..."_s));
  tom.Say("/who");
  EXPECT_TRUE(tom.WaitFor(u"Present: Olga, Quill, Quinn, Tom"_s)) << tom.Out.join(u'\n').toStdString();
  tom.Say("still here");
  EXPECT_TRUE(olga.WaitFor(u"<Tom> still here"_s));
  EXPECT_TRUE(WaitForFileText(secondHistory, "<Tom> still here\r\n", *olga.Process));
}

// A router joins two subnets but passes no broadcast. A copy on the router
// sends to both subnets' broadcasts and so talks with a copy on each side,
// each message once; the two sides do not hear each other. A copy whose
// destinations overlap (its subnet's broadcast and the router's own
// address) reaches the router's copy once a message.
TEST(ReachLan, ACopyWithBothBroadcastsBridgesTwoSubnets) {
  TLanSandbox lan(TLanSandbox::TTwoSubnets{});
  if (!lan.Ready())
    GTEST_SKIP() << "LAN test skipped: " << lan.WhyNot().toStdString();
  TPeer rita = StartTerm(lan, 1, u"Rita"_s, {u"10.1.0.255"_s, u"10.2.0.255"_s});
  ASSERT_TRUE(rita.WaitFor(u"<Rita> entering chat..."_s)) << rita.Process->readAllStandardError().constData();
  TPeer ann = StartTerm(lan, 0, u"Ann"_s, {u"10.1.0.255"_s, u"10.1.0.1"_s});
  ASSERT_TRUE(ann.WaitFor(u"<Ann> entering chat..."_s));
  TPeer ben = StartTerm(lan, 2, u"Ben"_s, {u"10.2.0.255"_s});
  ASSERT_TRUE(ben.WaitFor(u"<Ben> entering chat..."_s));
  EXPECT_TRUE(rita.WaitFor(u"<Ann> entering chat..."_s));
  EXPECT_TRUE(rita.WaitFor(u"<Ben> entering chat..."_s));

  rita.Say("from the router");
  EXPECT_TRUE(ann.WaitFor(u"<Rita> from the router"_s));
  EXPECT_TRUE(ben.WaitFor(u"<Rita> from the router"_s));
  ann.Say("from side a");
  ben.Say("from side b");
  EXPECT_TRUE(rita.WaitFor(u"<Ann> from side a"_s));
  EXPECT_TRUE(rita.WaitFor(u"<Ben> from side b"_s));
  ann.Say("/p Rita: just rita");
  EXPECT_TRUE(rita.WaitFor(u"<Ann> just rita"_s));

  // A last line from each, after which everything earlier has arrived.
  rita.Say("end");
  ASSERT_TRUE(ann.WaitFor(u"<Rita> end"_s));
  ASSERT_TRUE(ben.WaitFor(u"<Rita> end"_s));
  ann.Say("end a");
  ASSERT_TRUE(rita.WaitFor(u"<Ann> end a"_s));
  EXPECT_FALSE(ben.Has(u"from side a"_s)); // the router passes no broadcast
  EXPECT_FALSE(ann.Has(u"from side b"_s));
  for (const QString &line : {u"<Ann> from side a"_s, u"<Ann> just rita"_s, u"<Ben> from side b"_s})
    EXPECT_EQ(rita.Out.filter(line).size(), 1) << line.toStdString();
  EXPECT_EQ(ann.Out.filter(u"<Rita> from the router"_s).size(), 1);
  EXPECT_EQ(ben.Out.filter(u"<Rita> from the router"_s).size(), 1);
}
