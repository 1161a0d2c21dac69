// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>

// A file a program on the simulated LAN wrote (settings, history), or
// nothing where it is not there.
inline QByteArray ReadFile(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Waits until the file holds `text`. The history is written line by line;
// each peer line a test waits on comes after it, so a look after the peer
// has seen it mostly finds it, with a bounded wait (10 s, on the peer's
// output) for the disk.
inline bool WaitForFileText(const QString &path, const QByteArray &text, QProcess &reader) {
  for (int i = 0; i < 100; ++i) {
    if (ReadFile(path).contains(text))
      return true;
    reader.waitForReadyRead(100);
  }
  return false;
}
