// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <csignal>
#include <sys/prctl.h>

// A private session bus for a test: a dbus-daemon of its own, whose
// address the process takes as its session bus. Started before anything
// in the process first asks for the session bus.
class TPrivateSessionBus {
public:
  // `socketPath` empty: the daemon picks its socket; a path is a socket
  // every network namespace sees (an abstract one is bound to its own).
  bool Start(const QString &socketPath = {}) {
    Daemon.setProgram(QStringLiteral("dbus-daemon"));
    QStringList arguments{QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                          QStringLiteral("--print-address=1")};
    if (!socketPath.isEmpty())
      arguments.append(QStringLiteral("--address=unix:path=") + socketPath);
    Daemon.setArguments(arguments);
    // Ended with the test, also when the test is killed (a time-out).
    Daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    Daemon.start();
    if (!Daemon.waitForStarted(10000))
      return false;
    for (int i = 0; i < 100 && !Daemon.canReadLine(); ++i)
      Daemon.waitForReadyRead(100);
    Address = QString::fromUtf8(Daemon.readLine().trimmed());
    if (Address.isEmpty())
      return false;
    qputenv("DBUS_SESSION_BUS_ADDRESS", Address.toUtf8());
    return true;
  }
  ~TPrivateSessionBus() {
    if (Daemon.state() != QProcess::NotRunning) {
      Daemon.terminate();
      Daemon.waitForFinished(5000);
    }
  }
  QString Address;

private:
  QProcess Daemon;
};
