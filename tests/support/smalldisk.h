// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sched.h>
#include <sys/mount.h>

// A small, nearly full disk of a test's own: a tmpfs mounted on a folder in
// a mount namespace that only this test process sees. Needs the rights to
// make one (root in CI); Mount says false where they are missing.
class TSmallDisk {
public:
  explicit TSmallDisk(QString folder) : Folder(std::move(folder)) {}
  TSmallDisk(const TSmallDisk &) = delete;
  TSmallDisk &operator=(const TSmallDisk &) = delete;
  ~TSmallDisk() {
    if (Mounted)
      ::umount2(QFile::encodeName(Folder).constData(), MNT_DETACH);
  }

  bool Mount(int kilobytes) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      return false;
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0700";
    Mounted = ::mount("tmpfs", QFile::encodeName(Folder).constData(), "tmpfs", 0, options.constData()) == 0;
    return Mounted;
  }
  // Takes every free byte but `leave`, with a file of its own.
  bool Fill(qint64 leave = 0) {
    QFile filler(Folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly))
      return false;
    const QByteArray block(1024, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    if (leave > 0)
      filler.resize(std::max<qint64>(0, filler.size() - leave));
    return true;
  }

private:
  QString Folder;
  bool Mounted = false;
};
