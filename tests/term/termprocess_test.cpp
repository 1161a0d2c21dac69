// SPDX-License-Identifier: GPL-3.0-or-later
// quillo-term as a process on loopback: it leaves the chat properly when
// it is asked to end.
#include "loopback.h"

#include "qtgtest.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TermProcess : public ::testing::Test {
protected:
  QTemporaryDir Home;
  QString History = Home.filePath(u"chat.history"_s);
  QProcess Term;

  void StartTerm() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, Home.path());
    env.insert(u"XDG_CONFIG_HOME"_s, Home.filePath(u"config"_s));
    Term.setProcessEnvironment(env);
    const int32_t port = RunPortFor(FreeWirePort());
    Term.start(QStringLiteral(QUILLO_TERM), {u"--nick"_s, u"Me"_s, u"--broadcast"_s, u"127.0.0.1"_s, u"--port"_s,
                                             QString::number(port), u"--history"_s, History});
  }
  // Reads standard output until a line holds `text` (at most 10 s).
  bool WaitFor(const QByteArray &text) {
    QElapsedTimer clock;
    clock.start();
    QByteArray out;
    while (clock.elapsed() < 10000) {
      out += Term.readAllStandardOutput();
      if (out.contains(text))
        return true;
      Term.waitForReadyRead(static_cast<int>(10000 - clock.elapsed()));
    }
    return false;
  }
  void TearDown() override {
    if (Term.state() != QProcess::NotRunning) {
      Term.kill();
      Term.waitForFinished(5000);
    }
  }
};

} // namespace

TEST_F(TermProcess, LeavesProperlyOnASignal) {
  for (const int signal : {SIGTERM, SIGINT}) {
    StartTerm();
    ASSERT_TRUE(WaitFor("<Me> entering chat...")) << Term.readAllStandardError().constData();
    ::kill(static_cast<pid_t>(Term.processId()), signal);
    ASSERT_TRUE(Term.waitForFinished(10000));
    EXPECT_EQ(Term.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Term.exitCode(), 0);
    QFile file(History);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().endsWith(" Session finished\r\n\r\n"));
  }
}

TEST_F(TermProcess, NeverWritesTheChatSettings) {
  StartTerm();
  ASSERT_TRUE(WaitFor("<Me> entering chat..."));
  Term.closeWriteChannel();
  ASSERT_TRUE(Term.waitForFinished(10000));
  EXPECT_EQ(Term.exitCode(), 0);
  EXPECT_FALSE(QFile::exists(Home.filePath(u"config/Corvilex Software/Quillo Chat.reg"_s)));
}
