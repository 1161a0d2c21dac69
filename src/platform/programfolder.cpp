// SPDX-License-Identifier: GPL-3.0-or-later
#include "programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QString ProgramFolderFor(const QString &applicationDir) {
  const QDir dir(applicationDir);
  const QString installed = QDir::cleanPath(dir.filePath(u"../share/quillochat"_s));
  // A build tree has its data beside the programs; an installed program
  // finds it under share/.
  if (!QFileInfo(dir.filePath(u"Language"_s)).isDir() && QFileInfo(installed).isDir())
    return installed + u'/';
  return QDir::cleanPath(applicationDir) + u'/';
}

QString ProgramFolder() { return ProgramFolderFor(QCoreApplication::applicationDirPath()); }
