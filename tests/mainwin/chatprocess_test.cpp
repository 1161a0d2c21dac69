// SPDX-License-Identifier: GPL-3.0-or-later
// QuilloChat as a process on loopback (offscreen): it leaves the chat and
// keeps its settings when the session ends it with a signal.
#include "builtfiles.h"
#include "loopback.h"

#include "qtgtest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QByteArray Utf16Hex(const QString &text) {
  QByteArray out;
  for (const QChar c : text + QChar(0))
    out += QByteArray::number(c.unicode() & 0xFF, 16).rightJustified(2, '0') + ',' +
           QByteArray::number(c.unicode() >> 8, 16).rightJustified(2, '0') + ',';
  out.chop(1);
  return out;
}

QByteArray Read(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Waits (at most 20 s) until the file holds `text`, woken by changes to its folder.
bool WaitForText(const QString &path, const QByteArray &text) {
  QFileSystemWatcher watcher({QFileInfo(path).absolutePath()});
  if (QFile::exists(path))
    watcher.addPath(path);
  QEventLoop loop;
  auto check = [&] {
    if (QFile::exists(path) && !watcher.files().contains(path))
      watcher.addPath(path);
    if (Read(path).contains(text))
      loop.quit();
  };
  QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, check);
  QObject::connect(&watcher, &QFileSystemWatcher::fileChanged, &loop, check);
  QTimer::singleShot(20000, &loop, &QEventLoop::quit);
  if (!Read(path).contains(text))
    loop.exec();
  return Read(path).contains(text);
}

} // namespace

// A home of the chat's own: its settings (loopback only, a free port, the
// history in the home) and the environment to start it in.
struct TChatHome {
  QTemporaryDir Home;
  QString Config = Home.filePath(u"config/Corvilex Software/Quillo Chat.reg"_s);
  QString History = Home.filePath(u"chat.history"_s);
  QString Runtime = Home.filePath(u"runtime"_s);
  QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();

  TChatHome() {
    QDir().mkpath(QFileInfo(Config).absolutePath());
    QDir().mkpath(Runtime);
    QFile::setPermissions(Runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile reg(Config);
    if (reg.open(QIODevice::WriteOnly)) // checked by the start, which then finds no settings
      // Only loopback: the program must not broadcast to the machine's network.
      reg.write("[HKEY_CURRENT_USER\\SOFTWARE\\Corvilex Software\\Quillo Chat]\n\"broadcast_ip\"=hex:" +
                Utf16Hex(u"127.0.0.1"_s) + "\n\"user_name\"=hex:" + Utf16Hex(u"Tester"_s) +
                "\n\"first_run\"=dword:00000000\n\"udp_port\"=dword:" +
                QByteArray::number(RunPortFor(FreeWirePort()), 16).rightJustified(8, '0') +
                "\n\"history_file_name\"=hex:" + Utf16Hex(History) + "\n\"autorun_chat\"=dword:00000000\n");
    Env.insert(u"HOME"_s, Home.path());
    Env.insert(u"XDG_CONFIG_HOME"_s, Home.filePath(u"config"_s));
    Env.insert(u"XDG_RUNTIME_DIR"_s, Runtime);
    Env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
  }
};

TEST(ChatProcess, LeavesAndKeepsItsSettingsOnASignal) {
  TChatHome home;
  const QString &config = home.Config;
  const QString &history = home.History;
  const QProcessEnvironment &env = home.Env;
  QProcess chat;
  chat.setProcessEnvironment(env);
  chat.start(BuiltFile(u"QuilloChat"_s));
  ASSERT_TRUE(WaitForText(history, "New session started")) << chat.readAllStandardError().constData();

  // A second copy asks the first to show itself and ends, touching nothing.
  const QByteArray before = Read(config);
  QProcess second;
  second.setProcessEnvironment(env);
  second.start(BuiltFile(u"QuilloChat"_s));
  ASSERT_TRUE(second.waitForFinished(20000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(Read(config), before);
  EXPECT_EQ(chat.state(), QProcess::Running);

  // The first copy stopped (as a hung one): a later start says so and ends
  // with an error instead of waiting for it forever.
  ::kill(static_cast<pid_t>(chat.processId()), SIGSTOP);
  for (int i = 0; i < 6; ++i) { // more than its queue holds
    QProcess later;
    later.setProcessEnvironment(env);
    later.start(BuiltFile(u"QuilloChat"_s));
    ASSERT_TRUE(later.waitForFinished(20000)) << i;
    EXPECT_NE(later.exitCode(), 0) << i;
    EXPECT_TRUE(later.readAllStandardError().contains("seems to hang")) << i;
  }
  ::kill(static_cast<pid_t>(chat.processId()), SIGCONT);

  ::kill(static_cast<pid_t>(chat.processId()), SIGTERM);
  ASSERT_TRUE(chat.waitForFinished(20000));
  EXPECT_EQ(chat.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(chat.exitCode(), 0);
  // A polite kill leaves the chat, keeps the settings and closes the history's run.
  const QByteArray saved = Read(config);
  EXPECT_TRUE(saved.contains("\"first_run\"=dword:00000000"));
  EXPECT_TRUE(saved.contains("\"window_width\"=dword:"));
  EXPECT_TRUE(saved.contains("\"font_name\"="));
  EXPECT_TRUE(Read(history).contains("Session finished"));
  // Both hold what is the user's alone (the nick, private messages).
  EXPECT_EQ(QFile::permissions(config) & 0x0077, 0);
  EXPECT_EQ(QFile::permissions(history) & 0x0077, 0);
}

// Connections that say nothing (a process of the user's that connects and
// waits) are dropped after a second: they do not keep a later start or
// "--toggle" from the running copy.
TEST(ChatProcess, SilentConnectionsDoNotJamTheSingleInstanceSocket) {
  TChatHome home;
  QProcess chat;
  chat.setProcessEnvironment(home.Env);
  chat.start(BuiltFile(u"QuilloChat"_s));
  ASSERT_TRUE(WaitForText(home.History, "New session started")) << chat.readAllStandardError().constData();

  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray path = QFile::encodeName(home.Runtime + u"/quillochat/instance.socket"_s);
  ASSERT_LT(static_cast<size_t>(path.size()), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  std::vector<pollfd> silent;
  for (int i = 0; i < 12; ++i) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    // Blocking: each waits until the chat has taken the one before.
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0) << i;
    silent.push_back({fd, POLLIN, 0});
  }
  // The chat lets go of every one of them (each reads its end).
  QElapsedTimer clock;
  clock.start();
  size_t closed = 0;
  while (closed < silent.size() && clock.elapsed() < 10000) {
    ASSERT_GE(::poll(silent.data(), silent.size(), static_cast<int>(10000 - clock.elapsed())), 0);
    for (pollfd &p : silent) {
      char byte = 0;
      if (p.fd >= 0 && (p.revents & (POLLIN | POLLHUP)) && ::read(p.fd, &byte, 1) <= 0) {
        ::close(p.fd);
        p.fd = -1; // poll skips it from now on
        ++closed;
      }
    }
  }
  EXPECT_EQ(closed, silent.size());
  for (const pollfd &p : silent)
    if (p.fd >= 0)
      ::close(p.fd);

  QProcess toggle;
  toggle.setProcessEnvironment(home.Env);
  toggle.start(BuiltFile(u"QuilloChat"_s), {u"--toggle"_s});
  ASSERT_TRUE(toggle.waitForFinished(20000));
  EXPECT_EQ(toggle.exitCode(), 0) << toggle.readAllStandardError().constData();
  const QByteArray state = toggle.readAllStandardOutput().trimmed();
  EXPECT_TRUE(state == "shown" || state == "hidden") << state.constData();
  ::kill(static_cast<pid_t>(chat.processId()), SIGTERM);
  EXPECT_TRUE(chat.waitForFinished(20000));
}

// Waits (at most 20 s) until the process has a handler for `signal`, as
// /proc tells: nothing else says that a program is ready for it.
bool WaitForSignalHandler(qint64 pid, int signal) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 20000) {
    for (const QByteArray &line : Read(u"/proc/%1/status"_s.arg(pid)).split('\n')) {
      if (line.startsWith("SigCgt:") && (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1)
        return true;
    }
    QThread::msleep(20);
  }
  return false;
}

// Glossmith ends a session's end (or a polite kill) as a closed window:
// its settings are saved, and it exits normally.
TEST(GlossmithProcess, KeepsItsSettingsOnASignal) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    QTemporaryDir home;
    const QString config = home.filePath(u"config/Corvilex Software/Quillo Chat Translation Tool.reg"_s);
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, home.path());
    env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    tool.setProcessEnvironment(env);
    tool.start(BuiltFile(u"Glossmith"_s));
    ASSERT_TRUE(tool.waitForStarted(20000));
    ASSERT_TRUE(WaitForSignalHandler(tool.processId(), signal));
    ::kill(static_cast<pid_t>(tool.processId()), signal);
    ASSERT_TRUE(tool.waitForFinished(20000));
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit) << signal;
    EXPECT_EQ(tool.exitCode(), 0) << signal;
    EXPECT_TRUE(Read(config).contains("\"window_width\"=dword:")) << signal;
  }
}

// "--help" and "--version" are answered before a window is made: they work
// where no display is, on the platform that needs one.
TEST(ProgramInfo, EveryProgramAnswersHelpAndVersionWithoutADisplay) {
  QTemporaryDir home;
  // Should the chat ever start here all the same, it talks to loopback only.
  const QString config = home.filePath(u"config/Corvilex Software/Quillo Chat.reg"_s);
  QDir().mkpath(QFileInfo(config).absolutePath());
  QFile reg(config);
  ASSERT_TRUE(reg.open(QIODevice::WriteOnly));
  reg.write("[HKEY_CURRENT_USER\\SOFTWARE\\Corvilex Software\\Quillo Chat]\n\"broadcast_ip\"=hex:" +
            Utf16Hex(u"127.0.0.1"_s) + "\n");
  reg.close();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(u"HOME"_s, home.path());
  env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
  env.remove(u"DISPLAY"_s);
  env.remove(u"WAYLAND_DISPLAY"_s);
  env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);

  const struct {
    const char *Program, *Argument, *Expected;
  } cases[] = {
      {"QuilloChat", "--version", "Quillo Chat version "},
      {"Glossmith", "--version", "Glossmith (Quillo Chat Translation Tool) version "},
      {"quillo-term", "--version", "quillo-term version "},
      {"QuilloChat", "--help", "Usage: QuilloChat [/minimized]"},
      {"QuilloChat", "-h", "Usage: QuilloChat [/minimized]"},
      {"Glossmith", "--help", "Usage: Glossmith"},
      {"quillo-term", "--help", "Usage: quillo-term"},
  };
  for (const auto &c : cases) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(BuiltFile(QString::fromUtf8(c.Program)), {QString::fromLatin1(c.Argument)});
    ASSERT_TRUE(process.waitForFinished(20000)) << c.Program;
    const QByteArray out = process.readAllStandardOutput();
    EXPECT_EQ(process.exitCode(), 0) << c.Program << ' ' << c.Argument << process.readAllStandardError().constData();
    EXPECT_TRUE(out.startsWith(c.Expected)) << c.Program << ' ' << c.Argument << ": " << out.constData();
    if (std::string_view(c.Argument) == "--version") { // the about box's form, "0.1 build 1"
      EXPECT_TRUE(
          QRegularExpression(u"^[^\\n]* version \\d+\\.\\d+ build \\d+\\n$"_s).match(QString::fromUtf8(out)).hasMatch())
          << out.constData();
    }
  }
}
