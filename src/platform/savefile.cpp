// SPDX-License-Identifier: GPL-3.0-or-later
#include "savefile.h"

#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

bool SaveWholeFile(const QString &path, const QByteArray &bytes, QString *error, TReaders readers) {
  QSaveFile file(path);
  const auto fail = [&](const QString &why) {
    if (error)
      *error = why;
    file.cancelWriting();
    return false;
  };
  if (!file.open(QIODevice::WriteOnly))
    return fail(file.errorString());
  if (readers == TReaders::OwnerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    return fail(file.errorString());
  // A write only fills a buffer: the flush is where a full disk shows, and
  // the sync where a file system that allocates late shows it.
  if (file.write(bytes) != bytes.size() || !file.flush())
    return fail(file.errorString());
  if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS)
    return fail(QString::fromLocal8Bit(std::strerror(errno)));
  if (!file.commit()) {
    if (error)
      *error = file.errorString();
    return false;
  }
  return true;
}
