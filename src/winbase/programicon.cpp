// SPDX-License-Identifier: GPL-3.0-or-later
#include "programicon.h"

#include <QFile>

using namespace Qt::StringLiterals;

QIcon ProgramIcon(const QString &appId) {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128}) {
    const QString file = u":/icons/%1/%2.png"_s.arg(size).arg(appId);
    if (QFile::exists(file))
      icon.addFile(file, QSize(size, size));
  }
  return icon;
}
