// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "qtgtest.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

TEST(SoundPlayer, PlaysOneSoundAtATimeThroughTheFirstInstalledPlayer) {
  QTemporaryDir dir;
  // A player that tells its arguments through a pipe and plays until it is ended.
  const QString player = dir.filePath(u"player"_s), args = dir.filePath(u"args"_s);
  ASSERT_EQ(::mkfifo(QFile::encodeName(args).constData(), 0600), 0);
  QFile script(player);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.write("#!/bin/sh\nprintf '%s\\n' \"$*\" > '" + args.toUtf8() + "'\nexec cat > /dev/null\n");
  script.close();
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  TSoundPlayer sounds({{u"no-such-player-quillo"_s, {}}, {player, {u"-N"_s}}});
  EXPECT_TRUE(sounds.Play(u"/sounds/a.wav"_s));
  auto *process = sounds.findChild<QProcess *>();
  ASSERT_NE(process, nullptr);
  const auto told = [&args] {
    QFile pipe(args); // opens when the player writes
    return pipe.open(QIODevice::ReadOnly) ? pipe.readAll() : QByteArray();
  };
  EXPECT_EQ(told(), "-N /sounds/a.wav\n");
  EXPECT_FALSE(sounds.Play(u"/sounds/b.wav"_s)); // dropped: one still plays

  process->kill(); // the sound ends
  ASSERT_TRUE(process->waitForFinished(10000));
  EXPECT_TRUE(sounds.Play(u"/sounds/c.wav"_s));
  EXPECT_EQ(told(), "-N /sounds/c.wav\n");
}

TEST(SoundPlayer, WithoutAPlayerNothingHappens) {
  TSoundPlayer sounds({{u"no-such-player-quillo"_s, {}}});
  EXPECT_FALSE(sounds.Play(u"/sounds/a.wav"_s));
  EXPECT_FALSE(sounds.IsPlaying());
}
