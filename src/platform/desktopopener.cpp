// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktopopener.h"

#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {
// xdg-open's exit status when "a required tool could not be found": no
// desktop program and no browser or other fallback takes the target.
constexpr int NoToolFound = 3;
} // namespace

TDesktopOpener::~TDesktopOpener() {
  for (QProcess *process : findChildren<QProcess *>(Qt::FindDirectChildrenOnly))
    process->disconnect(this);
}

bool TDesktopOpener::Open(const QString &target, const QString &shownAs) {
  const QString opener = QStandardPaths::findExecutable(u"xdg-open"_s);
  if (opener.isEmpty())
    return false;
  auto *process = new QProcess(this);
  // Not a pipe: a program that xdg-open runs in its place inherits these,
  // and must not lose them when the chat ends.
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  const QString name = shownAs.isEmpty() ? target : shownAs;
  connect(process, &QProcess::finished, this, [this, process, name](int code, QProcess::ExitStatus status) {
    process->deleteLater();
    if (status == QProcess::NormalExit && code == 0)
      return;
    Q_EMIT Failed(name, code == NoToolFound ? TOpenFailure::NoHandler : TOpenFailure::HandlerFailed);
  });
  connect(process, &QProcess::errorOccurred, this, [this, process, name](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart)
      return;
    process->deleteLater();
    Q_EMIT Failed(name, TOpenFailure::NoOpener);
  });
  // A relative path that begins with "-" would be read as an option; an
  // address never begins so.
  process->start(opener, {target.startsWith(u'-') ? u"./"_s + target : target});
  return true;
}
