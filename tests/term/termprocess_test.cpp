// SPDX-License-Identifier: GPL-3.0-or-later
// quillo-term as a process on loopback: it leaves the chat properly when
// it is asked to end.
#include "builtfiles.h"
#include "datagram.h"
#include "loopback.h"
#include "termoptions.h"
#include "testfiles.h"

#include "qtgtest.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int TTermExitNotSent = 4;    // quillo-term --help: "could not send"
constexpr int TTermExitUnsendable = 5; // "holds characters the code page cannot carry"

class TermProcess : public ::testing::Test {
protected:
  QTemporaryDir Home;
  QString History = Home.filePath(u"chat.history"_s);
  QProcess Term;

  uint16_t WirePort = 0;

  // Starts quillo-term as "Me" on a free port of 127.0.0.1 (or the port
  // given), in `process`.
  void StartTerm(QProcess &process, uint16_t wirePort = 0, const QStringList &more = {},
                 const QString &broadcast = u"127.0.0.1"_s) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, Home.path());
    env.insert(u"XDG_CONFIG_HOME"_s, Home.filePath(u"config"_s));
    env.insert(u"TERM"_s, u"xterm"_s);
    process.setProcessEnvironment(env);
    WirePort = wirePort ? wirePort : FreeWirePort();
    Out.clear();
    Err.clear();
    const QStringList arguments{u"--nick"_s,    u"Me"_s,     u"--broadcast"_s,
                                broadcast,      u"--port"_s, QString::number(RunPortFor(WirePort)),
                                u"--history"_s, History};
    process.start(BuiltFile(u"quillo-term"_s), arguments + more);
  }
  void StartTerm() { StartTerm(Term); }
  // Reads standard output until a line holds `text` (at most 10 s).
  bool WaitFor(const QByteArray &text) { return WaitFor(Term, QProcess::StandardOutput, text); }
  bool WaitFor(QProcess &process, QProcess::ProcessChannel channel, const QByteArray &text) {
    QElapsedTimer clock;
    clock.start();
    QByteArray &seen = channel == QProcess::StandardOutput ? Out : Err;
    process.setReadChannel(channel);
    while (clock.elapsed() < 10000) {
      seen += process.readAll();
      if (seen.contains(text))
        return true;
      process.waitForReadyRead(static_cast<int>(10000 - clock.elapsed()));
    }
    return false;
  }
  QByteArray Out, Err; // what the process wrote so far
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

// What the window shows on its Private page is marked on the terminal; a
// private message that cannot go says why.
TEST_F(TermProcess, PrivateLinesAreMarkedAndMistakesExplained) {
  StartTerm();
  ASSERT_TRUE(WaitFor("<Me> entering chat..."));
  Term.write("/p nobody here\n/p Ghost: hi\n/p Me: a secret\n");
  ASSERT_TRUE(WaitFor(Term, QProcess::StandardError, "needs the nick and a colon"));
  ASSERT_TRUE(WaitFor(Term, QProcess::StandardError, "\"Ghost\" is not in the chat"));
  ASSERT_TRUE(WaitFor("a secret"));
  for (const QByteArray &line : Out.split('\n')) {
    if (line.contains("a secret")) {
      EXPECT_TRUE(line.startsWith("(private) ")) << line.constData();
    }
  }
}

// A port that another program holds: the error line gives the system's
// reason beside its number.
TEST_F(TermProcess, ASocketErrorSaysWhy) {
  const uint16_t port = FreeWirePort();
  const TUnsharedPort other(port); // a program that does not share the port
  ASSERT_TRUE(other.IsHeld());
  StartTerm(Term, port);
  ASSERT_TRUE(Term.waitForFinished(10000));
  EXPECT_NE(Term.exitCode(), 0);
  const QByteArray out = Term.readAllStandardOutput();
  EXPECT_TRUE(out.contains("#98 (Address already in use)")) << out.constData();
}

// quillo-term on a pseudo terminal, and what the terminal shows.
class TermOnPty : public TermProcess {
protected:
  int Master = -1;
  QByteArray Screen; // every byte the terminal received

  void SetUp() override {
    int slave = -1;
    ASSERT_EQ(::openpty(&Master, &slave, nullptr, nullptr, nullptr), 0);
    Term.setChildProcessModifier([slave] {
      ::setsid();
      ::ioctl(slave, TIOCSCTTY, 0);
      ::dup2(slave, 0);
      ::dup2(slave, 1);
      ::dup2(slave, 2);
    });
    StartTerm();
    ::close(slave);
  }
  void TearDown() override {
    TermProcess::TearDown();
    ::close(Master);
  }
  void Type(const QByteArray &keys) { ASSERT_EQ(::write(Master, keys.constData(), keys.size()), keys.size()); }
  // Reads the terminal until `shown` holds (at most 10 s).
  bool WaitUntil(const std::function<bool()> &shown) {
    QElapsedTimer clock;
    clock.start();
    while (!shown() && clock.elapsed() < 10000) {
      pollfd p{Master, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(10000 - clock.elapsed())) <= 0)
        break;
      char chunk[4096];
      const ssize_t n = ::read(Master, chunk, sizeof chunk);
      if (n <= 0)
        break;
      Screen.append(chunk, n);
    }
    return shown();
  }
  // Until the terminal shows `text` after `from`.
  bool WaitFor(const QByteArray &text, qsizetype from = 0) {
    return WaitUntil([&] { return Screen.indexOf(text, from) >= 0; });
  }
  // The lines as a terminal draws them: carriage returns, backspaces,
  // cursor moves and erasing to the end of the line are followed; other
  // control sequences change nothing on the text.
  QList<QByteArray> Lines() const {
    QList<QByteArray> lines{{}};
    qsizetype column = 0;
    for (qsizetype i = 0; i < Screen.size(); ++i) {
      QByteArray &line = lines.last();
      const char c = Screen[i];
      if (c == '\r') {
        column = 0;
      } else if (c == '\n') {
        lines.append(QByteArray());
        column = 0;
      } else if (c == '\b') {
        column = std::max<qsizetype>(0, column - 1);
      } else if (c == '\x1b' && i + 1 < Screen.size() && Screen[i + 1] == '[') {
        qsizetype end = i + 2;
        while (end < Screen.size() && (std::isdigit(Screen[end]) || Screen[end] == ';' || Screen[end] == '?'))
          ++end;
        if (end == Screen.size())
          break;
        const int n = std::max(1, Screen.mid(i + 2, end - i - 2).toInt());
        if (Screen[end] == 'K')
          line.truncate(column);
        else if (Screen[end] == 'C')
          column += n;
        else if (Screen[end] == 'D')
          column = std::max<qsizetype>(0, column - n);
        i = end;
      } else if (static_cast<unsigned char>(c) >= 0x20) {
        if (line.size() <= column)
          line.append(column - line.size(), ' ').append(c);
        else
          line[column] = c;
        ++column;
      }
    }
    return lines;
  }
};

// A line that arrives while the user types appears above the half-typed
// line, which comes back whole below it.
TEST_F(TermOnPty, ArrivingLinesLeaveTheTypedLineWhole) {
  ASSERT_TRUE(WaitFor("<Me> entering chat...")) << Screen.constData();
  Type("hel");
  ASSERT_TRUE(WaitFor("> hel"));
  const qsizetype typed = Screen.size();
  const TChatDatagram enter = MakeCommand(dtEnter, QByteArrayView("Ann"), 1);
  ASSERT_TRUE(SendRaw(WirePort, QByteArray(reinterpret_cast<const char *>(enter.Bytes.data()), HeaderSize)));
  ASSERT_TRUE(WaitFor("<Ann> entering chat...", typed)) << Screen.constData();
  const qsizetype arrived = Screen.indexOf("<Ann> entering chat...", typed);
  // The arriving line starts a line of its own: between the typed text
  // and it, the input line was cleared (a carriage return at least).
  const QByteArray between = Screen.mid(typed, arrived - typed);
  EXPECT_TRUE(between.contains('\r')) << between.toHex().constData();
  EXPECT_FALSE(between.contains("hel")) << between.constData();
  ASSERT_TRUE(WaitFor("> hel", arrived)) << Screen.constData(); // the typed line is back
  Type("lo\r");
  EXPECT_TRUE(WaitFor("<Me> hello", arrived)) << Screen.constData();
}

// After each line the program writes in answer to a command, the prompt
// is clean; a newcomer's "help" finds the commands instead of going to
// everybody, unless typed again.
TEST_F(TermOnPty, ThePromptStaysCleanAndHelpFindsTheCommands) {
  ASSERT_TRUE(WaitFor("<Me> entering chat...")) << Screen.constData();
  struct Step {
    QByteArray Typed, Answer;
  };
  const Step steps[] = {
      {"/who\r", "Present: Me"},
      {"/bogus\r", "unknown command /bogus"},
      {"/p Me: psst\r", ">Me: psst"},
      {"/help\r", "/ignore Nick"},
      {"help\r", "\"help\" would go to everybody; /help lists the commands"},
      {"help\r", "<Me> help"},
  };
  for (const Step &step : steps) {
    const qsizetype from = Screen.size();
    Type(step.Typed);
    ASSERT_TRUE(WaitFor(step.Answer, from)) << step.Typed.constData() << Screen.constData();
    // The next prompt (a key typed before it would be the terminal's echo).
    ASSERT_TRUE(WaitUntil([&] { return Lines().constLast().startsWith('>'); }));
    EXPECT_EQ(Lines().constLast().trimmed(), ">") << step.Typed.constData();
    Type("x");
    ASSERT_TRUE(WaitUntil([&] { return Lines().constLast().endsWith("x"); }));
    EXPECT_EQ(Lines().constLast().trimmed(), "> x") << step.Typed.constData();
    Type("\b");
    ASSERT_TRUE(WaitUntil([&] { return Lines().constLast().trimmed() == ">"; })) << Lines().constLast().constData();
  }
  // "help" was sent once: the second time.
  EXPECT_EQ(Screen.count("<Me> help"), 1);
}

// /who tells who hides and whom the user ignores.
TEST_F(TermProcess, WhoMarksHiddenAndIgnoredContacts) {
  StartTerm();
  ASSERT_TRUE(WaitFor("<Me> entering chat..."));
  const auto send = [this](uint8_t type, const char *nick) {
    const TChatDatagram d = MakeCommand(type, QByteArrayView(nick), 1);
    return SendRaw(WirePort, QByteArray(reinterpret_cast<const char *>(d.Bytes.data()), HeaderSize));
  };
  ASSERT_TRUE(send(dtEnter, "Ann") && send(dtEnter, "Bob") && send(dtHidden, "Bob") && send(dtEnter, "Cat"));
  ASSERT_TRUE(WaitFor("<Cat> entering chat..."));
  Term.write("/ignore Ann\n/ignore Ghost\n/who\n/unignore Ann\n/who\n");
  ASSERT_TRUE(WaitFor("No longer ignoring Ann"));
  ASSERT_TRUE(WaitFor("Present: Ann, Bob (hidden), Cat, Me"));
  EXPECT_TRUE(Out.contains("Present: Ann (ignored), Bob (hidden), Cat, Me")) << Out.constData();
  EXPECT_TRUE(WaitFor(Term, QProcess::StandardError, "\"Ghost\" is not in the chat"));
}

// --quiet, for cron: nothing but what went wrong and what was asked for.
TEST_F(TermProcess, QuietSaysOnlyProblemsAndAnswers) {
  StartTerm(Term, 0, {u"--quiet"_s});
  Term.write("/bogus\n/help\nhello\n");
  Term.closeWriteChannel(); // "hello" goes once the nick is registered, then it leaves
  ASSERT_TRUE(Term.waitForFinished(10000));
  EXPECT_EQ(Term.exitCode(), 0);
  EXPECT_EQ(Term.readAllStandardOutput(), TermCommandsText().toUtf8());
  EXPECT_EQ(Term.readAllStandardError(), "quillo-term: unknown command /bogus (see --help)\n");
  // The message went, and the history has it all.
  QFile file(History);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("<Me> hello"));
}

// A script's one message: the terminal client registers, sends, leaves and
// tells by its status whether the message went. A copy of the test's own
// on the same port hears what went out (the loopback broadcast reaches it
// even after the client is gone).
TEST_F(TermProcess, SendsOneMessageForAScript) {
  struct Case {
    QStringList Args;
    int Status;
    QByteArray Heard; // the text of the message datagram, or nothing
    QByteArray Said;  // on standard error
  };
  const Case cases[] = {
      {{u"--send"_s, u"backup done"_s}, 0, "backup done", {}},
      {{u"--send"_s, u"just you"_s, u"--private"_s, u"Me"_s}, 0, "just you", {}},
      {{u"--send"_s, u"hello?"_s, u"--private"_s, u"Ghost"_s}, TTermExitNotSent, {}, "\"Ghost\" is not in the chat"},
      // What the code page cannot carry stops a script, unless it allows "?".
      {{u"--send"_s, u"backup finished \u2713"_s, u"--codepage"_s, u"windows-1252"_s},
       TTermExitUnsendable,
       {},
       "windows-1252 cannot carry \xE2\x9C\x93; nothing was sent"},
      {{u"--send"_s, u"backup finished \u2713"_s, u"--codepage"_s, u"windows-1252"_s, u"--replace-unsendable"_s},
       0,
       "backup finished ?",
       "windows-1252 cannot carry \xE2\x9C\x93; sent as \"?\""},
  };
  for (const Case &c : cases) {
    QFile::remove(History);
    TUdpTransport listener;
    listener.SetRunPort(RunPortFor(FreeWirePort()));
    int error = 0;
    ASSERT_TRUE(listener.OpenSocket(error)) << error;
    StartTerm(Term, TUdpTransport::WirePort(listener.GetRunPort()), c.Args, u"127.255.255.255"_s);
    Term.closeWriteChannel(); // its input is never read
    ASSERT_TRUE(Term.waitForFinished(20000));
    EXPECT_EQ(Term.exitCode(), c.Status) << c.Args.join(u' ').toStdString();
    EXPECT_TRUE(Term.readAllStandardError().contains(c.Said));
    QList<QByteArray> heard;
    std::vector<TReceivedDatagram> batch;
    uint32_t drops = 0;
    while (listener.ReceiveBatch(batch, 64, error, drops) > 0) {
    }
    for (const TReceivedDatagram &r : batch)
      if (GetMsgType(r.Datagram) == dtPublicMsg || GetMsgType(r.Datagram) == dtPrivateMsg)
        heard << GetText(r.Datagram);
    EXPECT_EQ(heard, c.Heard.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{c.Heard});
    QFile file(History);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().endsWith(" Session finished\r\n\r\n")); // it left properly
  }
}

// The history in a folder that others may write to, where another user
// prepared the name: a link of theirs to a file of the user's (a peer's text
// would land in ~/.bashrc), or a file of their own. The chat writes into
// neither, and says so; the user's file is untouched. A history of the
// user's own is made, or made again, readable by the user alone: it holds
// private messages. Needs root, to be the other user.
TEST_F(TermProcess, TheHistoryIsTheUsersOwnAndNobodyElsesToRead) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root, to make a link and a file of another user";
  constexpr uid_t Nobody = 65534;
  QTemporaryDir shared;
  ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0777), 0);
  const QString victim = Home.filePath(u".bashrc"_s);
  ASSERT_TRUE(WriteAll(victim, "alias ls='ls --color'\n"));
  const auto encoded = [](const QString &path) { return QFile::encodeName(path); };
  const struct {
    const char *Name;
    std::function<bool(const QString &path)> Plant;
    QByteArray Said;
  } cases[] = {
      {"a link of another user",
       [&](const QString &path) {
         return ::symlink(encoded(victim).constData(), encoded(path).constData()) == 0 &&
                ::lchown(encoded(path).constData(), Nobody, Nobody) == 0;
       },
       "a link that another user made"},
      {"a file of another user",
       [&](const QString &path) {
         return WriteAll(path, "theirs\n") && ::chown(encoded(path).constData(), Nobody, Nobody) == 0;
       },
       "it belongs to another user"},
  };
  for (const auto &c : cases) {
    History = shared.filePath(u"chat-%1.history"_s.arg(QString::fromLatin1(c.Name).replace(u' ', u'-')));
    ASSERT_TRUE(c.Plant(History)) << c.Name;
    StartTerm();
    EXPECT_TRUE(WaitFor(Term, QProcess::StandardError, c.Said)) << c.Name << ": " << Err.constData();
    EXPECT_TRUE(Err.contains("Cannot write to the history file")) << c.Name;
    Term.kill();
    Term.waitForFinished(5000);
    EXPECT_EQ(ReadAll(victim), "alias ls='ls --color'\n") << c.Name;
  }

  // The user's own history, once readable by all, is the user's alone
  // again after its next line; a new one is so from the start.
  for (const bool existed : {true, false}) {
    History = Home.filePath(existed ? u"old.history"_s : u"new.history"_s);
    if (existed) {
      ASSERT_TRUE(WriteAll(History, "14.12.2026 18:00:00 New session started\r\n"));
      ASSERT_TRUE(
          QFile::setPermissions(History, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    StartTerm();
    ASSERT_TRUE(WaitFor("<Me> entering chat..."));
    Term.kill();
    Term.waitForFinished(5000);
    EXPECT_EQ(QFile::permissions(History) &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions())
        << existed;
  }
}

// /q Nick: plain lines go to Nick alone until /q alone; a nick that is not
// there is refused and nothing changes.
TEST_F(TermProcess, AQueryTakesPlainLinesToOnePerson) {
  StartTerm();
  ASSERT_TRUE(WaitFor("<Me> entering chat..."));
  for (const char *nick : {"Ann", "Bob"}) {
    const TChatDatagram d = MakeCommand(dtEnter, QByteArrayView(nick), 1);
    ASSERT_TRUE(SendRaw(WirePort, QByteArray(reinterpret_cast<const char *>(d.Bytes.data()), HeaderSize)));
  }
  ASSERT_TRUE(WaitFor("<Bob> entering chat..."));
  Term.write("/q Bob\nhello there\n/query Ghost\n//slash for Bob\n/q\nall of you\n");
  ASSERT_TRUE(WaitFor("<Me> all of you")) << Out.constData();
  EXPECT_TRUE(Out.contains("Lines go to Bob alone")) << Out.constData();
  EXPECT_TRUE(Out.contains(">Bob: hello there")) << Out.constData();
  EXPECT_TRUE(Out.contains(">Bob: /slash for Bob")) << Out.constData();
  EXPECT_TRUE(Out.contains("Lines go to everybody")) << Out.constData();
  EXPECT_FALSE(Out.contains("<Me> hello there")) << Out.constData();
  EXPECT_TRUE(WaitFor(Term, QProcess::StandardError, "\"Ghost\" is not in the chat"));
}

// On a terminal the prompt names whom plain lines go to.
TEST_F(TermOnPty, ThePromptNamesTheQueriedPerson) {
  ASSERT_TRUE(WaitFor("<Me> entering chat...")) << Screen.constData();
  Type("/q Me\r");
  ASSERT_TRUE(WaitUntil([&] { return Lines().constLast().trimmed() == "Me>"; })) << Screen.constData();
  Type("/q\r");
  ASSERT_TRUE(WaitUntil([&] { return Lines().constLast().trimmed() == ">"; })) << Screen.constData();
}
