// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The bytes of a language file: FF FE and the text in UTF-16LE.
inline QByteArray LangFileBytes(const QString &text) {
  QByteArray data("\xFF\xFE");
  for (const QChar c : text) {
    data.append(static_cast<char>(c.unicode() & 0xFF));
    data.append(static_cast<char>(c.unicode() >> 8));
  }
  return data;
}

inline bool WriteFile(const QString &path, const QByteArray &data) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}
