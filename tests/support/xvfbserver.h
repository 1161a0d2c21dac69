// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <csignal>
#include <sys/prctl.h>

// An X server of a test's own: Xvfb on a display number the server picks
// itself (-displayfd), so that runs sharing the machine never meet. It is
// ended when the object goes.
class TXvfbServer {
public:
  TXvfbServer() = default;
  TXvfbServer(const TXvfbServer &) = delete;
  TXvfbServer &operator=(const TXvfbServer &) = delete;
  ~TXvfbServer() { Stop(); }

  // Whether Xvfb is installed at all (tools/deps.sh installs it).
  static bool Installed() { return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(); }

  // Starts the server with one screen of the given size and waits (at most
  // 20 s) for it to tell its display; false when it did not come up.
  bool Start(const QString &screen = QStringLiteral("800x600x24")) {
    // Xvfb writes the display it chose to the descriptor given: its output.
    // It ends with the test, also when the test is killed (a time-out).
    // It does not reset when its last client goes: a server that resets
    // refuses whoever connects meanwhile (a helper that looks at the
    // display and leaves just before the test connects).
    Server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    Server.start(QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                  screen, QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!Server.waitForReadyRead(20000))
      return false;
    Name = ":" + Server.readLine().trimmed();
    return Name.size() > 1;
  }
  // Starts the server like Start and points Qt's X11 platform, and every
  // program started afterwards, at it.
  bool StartForQt(const QString &screen) {
    if (!Start(screen))
      return false;
    qputenv("DISPLAY", Name);
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
  }
  // ":N", for DISPLAY.
  QByteArray Display() const { return Name; }

  void Stop() {
    if (Server.state() == QProcess::NotRunning)
      return;
    Server.terminate();
    if (!Server.waitForFinished(10000))
      Server.kill();
    Server.waitForFinished(5000);
  }

private:
  QProcess Server;
  QByteArray Name;
};

// The first of the programs that is not installed; empty when all are.
inline QString MissingProgram(const QStringList &programs) {
  for (const QString &program : programs) {
    if (QStandardPaths::findExecutable(program).isEmpty())
      return program;
  }
  return {};
}

// Starts openbox on the display in DISPLAY, a window manager that frames
// windows as on a desktop; true once it is ready (it says so by running
// its start-up command).
inline bool StartOpenbox(QProcess &manager) {
  manager.start(QStringLiteral("openbox"),
                {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("echo ready")});
  return manager.waitForStarted(10000) && manager.waitForReadyRead(20000);
}

// Runs xdotool on the display in DISPLAY; false when it failed or hung.
inline bool XdoTool(const QStringList &args) {
  QProcess tool;
  tool.start(QStringLiteral("xdotool"), args);
  return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}
