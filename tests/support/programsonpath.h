// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// While it lives, PATH holds one folder of the test's own and nothing else,
// so that the programs the code under test looks up there are the test's
// scripts (or missing). PATH comes back when it ends.
class TProgramsOnPath {
public:
  TProgramsOnPath() : Saved(qgetenv("PATH")) { qputenv("PATH", QFile::encodeName(Folder.path())); }
  ~TProgramsOnPath() { qputenv("PATH", Saved); }
  TProgramsOnPath(const TProgramsOnPath &) = delete;
  TProgramsOnPath &operator=(const TProgramsOnPath &) = delete;

  // A program `name` that runs `script` (a whole script, "#!/bin/sh" first).
  bool Add(const QString &name, const QByteArray &script) {
    QFile file(Folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
      return false;
    file.close();
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  }

private:
  QTemporaryDir Folder;
  QByteArray Saved;
};
