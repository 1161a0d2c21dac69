// SPDX-License-Identifier: GPL-3.0-or-later
// Long history files for the benchmarks.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

// Writes `mb` megabytes of history to `path` (unless it is there): a
// session's start every thousand lines, each line "[time] <nick> " and
// what `text` gives for its number.
inline QString WriteHistory(const QString &path, int mb, const QByteArray (&nicks)[5],
                            const std::function<QByteArray(int line)> &text) {
  if (QFile::exists(path))
    return path;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return path;
  QByteArray chunk;
  qint64 written = 0;
  for (int line = 0; written < qint64(mb) * 1024 * 1024; ++line) {
    if (line % 1000 == 0)
      chunk += "14.12.2026 18:09:33 New session started\r\n";
    chunk += "[18:" + QByteArray::number(10 + line % 50) + ":" + QByteArray::number(10 + line % 49) + "] <" +
             nicks[line % 5] + "> " + text(line) + "\r\n";
    if (chunk.size() > 1 << 20) {
      written += file.write(chunk);
      chunk.clear();
    }
  }
  file.write(chunk);
  return path;
}
