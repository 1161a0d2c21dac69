// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

class QProcess;

// Plays WAV files without waiting for them, through a player program run
// as a child process, so that a hung sound server never stalls the window.
// One sound at a time: a sound asked for while another still plays is
// dropped. Where no player is installed nothing plays (HasPlayer says so);
// a player that ends with an error (no server, no device) is told by
// Failed.
class TSoundPlayer : public QObject {
  Q_OBJECT

public:
  // A player program and the arguments put before the file name.
  struct TCommand {
    QString Program;
    QStringList Arguments;
  };

  // The desktop's sound server (paplay), else ALSA (aplay).
  TSoundPlayer();
  // The first of `commands` that is installed when the first sound is
  // asked for plays, from then on.
  explicit TSoundPlayer(std::vector<TCommand> commands);
  ~TSoundPlayer() override;

  // False when the sound was dropped or there is no player.
  bool Play(const QString &path);
  bool IsPlaying() const;
  // Whether one of the player programs is installed (looked up once).
  bool HasPlayer();

Q_SIGNALS:
  // The player could not start or ended with an error.
  void Failed();

private:
  std::vector<TCommand> Commands;
  bool Searched = false;
  TCommand Found; // with the program's full path; none when empty
  QProcess *Player = nullptr;
};
