// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileInfo>
#include <QString>

// The programs, the tests and the data the programs read (Language/,
// Sounds/, quillochat.stt) all land in one folder of the build tree. A test
// finds them beside its own executable rather than by a path compiled into
// it, so that no object file depends on where the checkout lies and a
// compiler cache serves every checkout of the same sources.
inline QString BuiltFolder() {
  static const QString folder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
  return folder;
}

inline QString BuiltFile(const QString &name) { return BuiltFolder() + u'/' + name; }
