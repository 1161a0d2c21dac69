// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Small file helpers for tests.

// The UTF-16LE bytes of `text` with the byte-order mark, as language files hold it.
inline QByteArray Utf16File(const QString &text) {
  QByteArray out("\xFF\xFE", 2);
  out.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
  return out;
}

// The whole file; empty when it cannot be read.
inline QByteArray ReadAll(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteAll(const QString &path, const QByteArray &data) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}
