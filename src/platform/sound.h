#pragma once

#include <QString>

// Plays a WAV file without waiting for it, through the desktop's sound
// server (paplay) or ALSA (aplay); nothing happens when neither is there.
void PlaySoundFile(const QString &path);
