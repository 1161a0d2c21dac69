// SPDX-License-Identifier: GPL-3.0-or-later
#include "homepath.h"

#include <QDir>
#include <QFile>

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

// The home folder of the user called `name`; empty when there is none.
QString HomeOf(const QString &name) {
  passwd entry{};
  passwd *found = nullptr;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
  if (::getpwnam_r(QFile::encodeName(name).constData(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_dir)
    return {};
  return QFile::decodeName(found->pw_dir);
}

} // namespace

QString ExpandHome(const QString &path) {
  if (!path.startsWith(u'~'))
    return path;
  const qsizetype slash = path.indexOf(u'/');
  const QString name = path.mid(1, slash < 0 ? -1 : slash - 1);
  const QString home = name.isEmpty() ? QDir::homePath() : HomeOf(name);
  if (home.isEmpty())
    return path;
  return slash < 0 ? home : home + path.mid(slash);
}
