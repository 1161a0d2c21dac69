// SPDX-License-Identifier: GPL-3.0-or-later
// Three copies of quillo-term on a simulated LAN, talking over real UDP.
#include "builtfiles.h"
#include "lanfiles.h"
#include "netns.h"
#include "termpeer.h"

#include "qtgtest.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <csignal>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString Term = BuiltFile(u"quillo-term"_s);

class TermLan : public ::testing::Test {
protected:
  void SetUp() override {
    Sandbox = std::make_unique<TLanSandbox>(4);
    if (!Sandbox->Ready())
      GTEST_SKIP() << "LAN test skipped: " << Sandbox->WhyNot().toStdString();
  }
  TPeer Start(int host, const QString &nick) {
    QProcess &p = Sandbox->Start(host, Term,
                                 {u"--nick"_s, nick, u"--broadcast"_s, Sandbox->Broadcast(), u"--codepage"_s,
                                  u"windows-1252"_s, u"--history"_s, History(host)});
    p.setReadChannel(QProcess::StandardOutput);
    return TPeer{&p, {}};
  }
  QString History(int host) const { return Sandbox->Home(host) + u"/chat.history"_s; }
  std::unique_ptr<TLanSandbox> Sandbox;
};

} // namespace

TEST_F(TermLan, ThreeCopiesChat) {
  TPeer alice = Start(0, u"Alice"_s);
  ASSERT_TRUE(alice.WaitFor(u"<Alice> entering chat..."_s)) << alice.Process->readAllStandardError().constData();
  TPeer bob = Start(1, u"Bob"_s);
  ASSERT_TRUE(bob.WaitFor(u"<Bob> entering chat..."_s));
  ASSERT_TRUE(alice.WaitFor(u"<Bob> entering chat..."_s));
  TPeer carl = Start(2, u"Carl"_s);
  ASSERT_TRUE(carl.WaitFor(u"<Carl> entering chat..."_s));
  // Input waits for Ready, so this line also tells that Carl's roll call is over.
  carl.Say("Carl is here");
  ASSERT_TRUE(alice.WaitFor(u"<Carl> Carl is here"_s));
  ASSERT_TRUE(bob.WaitFor(u"<Carl> Carl is here"_s));

  for (TPeer *peer : {&alice, &bob, &carl}) {
    peer->Say("/who");
    EXPECT_TRUE(peer->WaitFor(u"Present: Alice, Bob, Carl"_s)) << peer->Out.join(u'\n').toStdString();
  }

  // A fourth copy wanting a nick in use (letter case aside) is refused.
  QProcess &late =
      Sandbox->Start(3, Term, {u"--nick"_s, u"alice"_s, u"--broadcast"_s, Sandbox->Broadcast(), u"--no-history"_s});
  ASSERT_TRUE(late.waitForFinished(10000));
  EXPECT_EQ(late.exitCode(), 3);
  EXPECT_TRUE(late.readAllStandardError().contains("already used"));

  alice.Say("Hello everyone, Gr\xc3\xbc\xc3\x9f"
            "e");
  for (TPeer *peer : {&alice, &bob, &carl})
    EXPECT_TRUE(peer->WaitFor(u"] <Alice> Hello everyone, Grüße"_s));

  alice.Say("/p Bob: secret");
  EXPECT_TRUE(alice.WaitFor(u"] >Bob: secret"_s));
  EXPECT_TRUE(bob.WaitFor(u"] <Alice> secret"_s));

  // Three parts of 450, 450 and 100 bytes, each of its own letter.
  const QByteArray longText = QByteArray(450, 'a') + QByteArray(450, 'b') + QByteArray(100, 'c');
  alice.Say(longText);
  ASSERT_TRUE(bob.WaitFor(QString::fromLatin1(longText.right(100))));
  qsizetype at = -1;
  for (qsizetype i = 0; i < bob.Out.size(); ++i) {
    if (bob.Out[i].endsWith(u"<Alice> "_s + QString::fromLatin1(longText.left(450))))
      at = i;
  }
  ASSERT_GE(at, 0);
  // The next parts go on under it, indented: none passes for a line of its own.
  EXPECT_EQ(bob.Out.value(at + 1), u"  "_s + QString::fromLatin1(longText.mid(450, 450)));
  EXPECT_EQ(bob.Out.value(at + 2), u"  "_s + QString::fromLatin1(longText.mid(900)));

  // Carl never saw the private message; this later line shows he was listening.
  alice.Say("end of test");
  ASSERT_TRUE(carl.WaitFor(u"<Alice> end of test"_s));
  EXPECT_FALSE(carl.Has(u"secret"_s));

  carl.Say("/quit");
  ASSERT_TRUE(carl.Process->waitForFinished(10000));
  EXPECT_EQ(carl.Process->exitCode(), 0);
  EXPECT_TRUE(alice.WaitFor(u"<Carl> leaving chat..."_s));
  EXPECT_TRUE(bob.WaitFor(u"<Carl> leaving chat..."_s));
  alice.Say("/who");
  EXPECT_TRUE(alice.WaitFor(u"Present: Alice, Bob"_s));
  EXPECT_EQ(alice.Finish(), 0);
  EXPECT_TRUE(bob.WaitFor(u"<Alice> leaving chat..."_s));
  EXPECT_EQ(bob.Finish(), 0);

  // The histories, byte for byte in the code page.
  const QRegularExpression stamp(u"\\[\\d\\d:\\d\\d:\\d\\d\\] "_s);
  const QByteArray bobs = ReadFile(History(1));
  QString bobsText = QString::fromLatin1(bobs).replace(stamp, u"[T] "_s);
  const QRegularExpression marker(u"^[^\\r\\n]*\\d\\d:\\d\\d:\\d\\d (New session started|Session finished)"_s,
                                  QRegularExpression::MultilineOption);
  bobsText.replace(marker, u"M \\1"_s);
  const QString expected = u"M New session started\r\n"
                           "[T] <Carl> Carl is here\r\n"
                           "[T] <Alice> Hello everyone, Gr\u00fc\u00dfe\r\n"
                           "[T] <Alice> (private) secret\r\n"_s +
                           u"[T] <Alice> "_s + QString::fromLatin1(longText.left(450)) + u"\r\n"_s + u"[T] <Alice> "_s +
                           QString::fromLatin1(longText.mid(450, 450)) + u"\r\n"_s + u"[T] <Alice> "_s +
                           QString::fromLatin1(longText.mid(900)) + u"\r\n"_s +
                           u"[T] <Alice> end of test\r\nM Session finished\r\n\r\n"_s;
  EXPECT_EQ(bobsText, expected);
  EXPECT_TRUE(bobs.contains("Gr\xfc\xdf"
                            "e\r\n")); // windows-1252 bytes
  EXPECT_TRUE(ReadFile(History(0)).contains("<Alice> (private) Bob: secret\r\n"));
}

// A message that arrives just before the session ends (SIGTERM) is in the
// history: what the chat took in is handled before it says goodbye.
TEST_F(TermLan, AMessageJustBeforeTheEndIsKept) {
  TPeer bob = Start(1, u"Bob"_s);
  ASSERT_TRUE(bob.WaitFor(u"<Bob> entering chat..."_s)) << bob.Process->readAllStandardError().constData();
  QProcess &alice = Sandbox->Start(0, Term,
                                   {u"--nick"_s, u"Alice"_s, u"--broadcast"_s, Sandbox->Broadcast(), u"--codepage"_s,
                                    u"windows-1252"_s, u"--no-history"_s, u"--send"_s, u"last words"_s});
  alice.closeWriteChannel();
  ASSERT_TRUE(alice.waitForFinished(20000));
  ASSERT_EQ(alice.exitCode(), 0) << alice.readAllStandardError().constData();
  ::kill(static_cast<pid_t>(bob.Process->processId()), SIGTERM);
  ASSERT_TRUE(bob.Process->waitForFinished(20000));
  const QByteArray history = ReadFile(History(1));
  EXPECT_TRUE(history.contains("<Alice> last words")) << history.constData();
  EXPECT_LT(history.indexOf("<Alice> last words"), history.lastIndexOf("Session finished"));
}
