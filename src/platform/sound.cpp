// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound.h"

#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

TSoundPlayer::TSoundPlayer() : TSoundPlayer({{u"paplay"_s, {}}, {u"aplay"_s, {u"-q"_s, u"-N"_s}}}) {}

TSoundPlayer::TSoundPlayer(std::vector<TCommand> commands) : Commands(std::move(commands)) {}

TSoundPlayer::~TSoundPlayer() {
  // A sound still playing is not waited for.
  if (Player && Player->state() != QProcess::NotRunning) {
    Player->kill();
    Player->waitForFinished(1000);
  }
}

bool TSoundPlayer::IsPlaying() const { return Player && Player->state() != QProcess::NotRunning; }

bool TSoundPlayer::HasPlayer() {
  if (!Searched) {
    // Once: a search of PATH for every sound would cost more than the sound.
    Searched = true;
    for (const TCommand &command : Commands) {
      const QString program = QStandardPaths::findExecutable(command.Program);
      if (!program.isEmpty()) {
        Found = {program, command.Arguments};
        break;
      }
    }
  }
  return !Found.Program.isEmpty();
}

bool TSoundPlayer::Play(const QString &path) {
  if (IsPlaying() || !HasPlayer())
    return false;
  if (!Player) {
    Player = new QProcess(this);
    Player->setStandardOutputFile(QProcess::nullDevice());
    Player->setStandardErrorFile(QProcess::nullDevice());
    connect(Player, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
      if (error == QProcess::FailedToStart)
        Q_EMIT Failed();
    });
    connect(Player, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
      if (status == QProcess::NormalExit && code != 0)
        Q_EMIT Failed();
    });
  }
  Player->start(Found.Program, Found.Arguments + QStringList{path});
  return true;
}
