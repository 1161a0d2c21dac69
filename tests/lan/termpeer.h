// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>

// A running quillo-term on the simulated LAN and the lines it has printed.
struct TPeer {
  QProcess *Process = nullptr;
  QStringList Out;

  // Reads output until a line containing `text` arrives (at most `ms`).
  bool WaitFor(const QString &text, int ms = 15000) {
    QElapsedTimer clock;
    clock.start();
    qsizetype checked = 0;
    while (true) {
      while (Process->canReadLine())
        Out.append(QString::fromUtf8(Process->readLine()).chopped(1));
      for (; checked < Out.size(); ++checked) {
        if (Out[checked].contains(text))
          return true;
      }
      const qint64 left = ms - clock.elapsed();
      if (left <= 0 || !Process->waitForReadyRead(static_cast<int>(left)))
        return false;
    }
  }
  void Say(const QByteArray &line) {
    Process->write(line + '\n');
    Process->waitForBytesWritten(5000);
  }
  bool Has(const QString &text) const {
    return std::any_of(Out.cbegin(), Out.cend(), [&](const QString &l) { return l.contains(text); });
  }
  // Ends input and waits for the copy to leave (at most 10 s).
  int Finish() {
    Process->closeWriteChannel();
    if (!Process->waitForFinished(10000))
      return -1;
    while (Process->canReadLine())
      Out.append(QString::fromUtf8(Process->readLine()).chopped(1));
    return Process->exitCode();
  }
};
