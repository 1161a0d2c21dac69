// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sessionbus.h"
#include "xvfbserver.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>

// What a window test's main() starts before the application: the check
// for the programs it needs, a private session bus where asked, an X server
// of its own that Qt and every program started later use, and openbox
// where asked. Each part ends with the test (the bus and the server also
// when a time-out kills it).
class TX11TestDesktop {
public:
  struct TParts {
    QString Screen = QStringLiteral("1280x800x24");
    bool SessionBus = false;
    bool WindowManager = false;
  };

  TX11TestDesktop() = default;
  TX11TestDesktop(const TX11TestDesktop &) = delete;
  TX11TestDesktop &operator=(const TX11TestDesktop &) = delete;
  ~TX11TestDesktop() {
    if (Manager.state() != QProcess::NotRunning) {
      Manager.terminate();
      Manager.waitForFinished(5000);
    }
  }

  // Says "SKIP: <test> needs <program> ..." when one of `programs` is not
  // installed: the test then ends with 0.
  static bool Missing(const char *test, const QStringList &programs) {
    const QString missing = MissingProgram(programs);
    if (!missing.isEmpty())
      std::printf("SKIP: %s needs %s (tools/deps.sh installs it)\n", test, qPrintable(missing));
    return !missing.isEmpty();
  }

  // Starts the parts in order; says "FAIL: <part> did not start" and
  // returns false at the first that does not come up.
  bool Start(const TParts &parts) {
    if (parts.SessionBus && !Bus.Start())
      return Failed("dbus-daemon");
    if (!Server.StartForQt(parts.Screen))
      return Failed("Xvfb");
    if (parts.WindowManager && !StartOpenbox(Manager))
      return Failed("openbox");
    return true;
  }

private:
  static bool Failed(const char *part) {
    std::printf("FAIL: %s did not start\n", part);
    return false;
  }

  TPrivateSessionBus Bus;
  TXvfbServer Server;
  QProcess Manager;
};
