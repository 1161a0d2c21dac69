// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>

// A private session bus for a test: a dbus-daemon of its own, whose
// address the process takes as its session bus. Started before anything
// in the process first asks for the session bus.
class TPrivateSessionBus {
public:
  bool Start() {
    Daemon.setProgram(QStringLiteral("dbus-daemon"));
    Daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                         QStringLiteral("--print-address=1")});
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
