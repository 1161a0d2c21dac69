// SPDX-License-Identifier: GPL-3.0-or-later
#include "ownfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

int Refuse(int fd, const QString &reason, QString *error) {
  if (fd >= 0)
    ::close(fd);
  if (error)
    *error = reason;
  return -1;
}

int OpenDescriptor(const QString &path, TOwnFileMode mode, QString *error) {
  const QByteArray name = QFile::encodeName(path);
  const uid_t me = ::geteuid();
  struct stat link {};
  const bool exists = ::lstat(name.constData(), &link) == 0;
  const bool ownLink = exists && S_ISLNK(link.st_mode) && link.st_uid == me;
  if (exists && S_ISLNK(link.st_mode) && !ownLink)
    return Refuse(-1, u"it is a link that another user made"_s, error);
  // Not following a link unless it is the user's own: one planted after the
  // look above fails to open rather than leading the writes elsewhere. Not
  // waiting either: a pipe put in its place must not stop the program.
  int flags = O_CREAT | O_CLOEXEC | O_NONBLOCK | (ownLink ? 0 : O_NOFOLLOW);
  flags |= mode == TOwnFileMode::Append ? O_WRONLY | O_APPEND : O_RDWR;
  const int fd = ::open(name.constData(), flags, 0600);
  if (fd < 0)
    return Refuse(
        -1, errno == ELOOP ? u"it is a link that another user made"_s : QString::fromLocal8Bit(std::strerror(errno)),
        error);
  struct stat file {};
  if (::fstat(fd, &file) != 0)
    return Refuse(fd, QString::fromLocal8Bit(std::strerror(errno)), error);
  if (!S_ISREG(file.st_mode))
    return Refuse(fd, u"it is not a plain file"_s, error);
  if (file.st_uid != me)
    return Refuse(fd, u"it belongs to another user"_s, error);
  if ((file.st_mode & 077) != 0)
    ::fchmod(fd, 0600); // it holds private messages
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

} // namespace

bool OpenOwnFile(QFile &file, const QString &path, TOwnFileMode mode, QString *error) {
  const int fd = OpenDescriptor(path, mode, error);
  if (fd < 0)
    return false;
  const QIODevice::OpenMode how =
      mode == TOwnFileMode::Append ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::ReadWrite;
  if (file.open(fd, how | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
    return true;
  Refuse(fd, file.errorString(), error);
  return false;
}
