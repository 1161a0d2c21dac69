// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QStandardPaths>
#include <QString>

// Empties the settings folder of a test that runs in the home CTest gives
// it (a "test-home" folder of the build). Run any other way (by hand, with
// the user's own home), it touches nothing and says so: false.
inline bool ClearTestSettings() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::ConfigLocation);
  if (!qEnvironmentVariable("XDG_CONFIG_HOME").contains(QStringLiteral("/test-home/")) ||
      !folder.contains(QStringLiteral("/test-home/")))
    return false;
  return QDir(folder).removeRecursively();
}
