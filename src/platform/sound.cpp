#include "sound.h"

#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

void PlaySoundFile(const QString &path) {
  // A child process: a hung sound server never stalls the chat.
  if (const QString paplay = QStandardPaths::findExecutable(u"paplay"_s); !paplay.isEmpty()) {
    QProcess::startDetached(paplay, {path});
    return;
  }
  if (const QString aplay = QStandardPaths::findExecutable(u"aplay"_s); !aplay.isEmpty())
    QProcess::startDetached(aplay, {u"-q"_s, u"-N"_s, path});
}
