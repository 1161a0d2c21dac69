#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the chat's two default sounds into assets/Sounds/.

Both are made here from sine tones, so that they are ours to ship:
  NewUser.wav     two soft rising notes (someone entered the chat)
  NewMessage.wav  one bell-like note (a message arrived)
Mono, 16-bit, 22,050 Hz; each under 20 KB. Run it again to remake them:
the output is the same every time.
"""
import math
import os
import struct
import wave

RATE = 22050


def note(freq, seconds, volume=0.45, attack=0.008):
    """A sine with its octave and fifth above, fading out like a struck bell."""
    samples = []
    count = int(RATE * seconds)
    for i in range(count):
        t = i / RATE
        envelope = min(1.0, t / attack) * math.exp(-5.0 * t / seconds)
        value = (math.sin(2 * math.pi * freq * t)
                 + 0.35 * math.sin(2 * math.pi * 2 * freq * t)
                 + 0.15 * math.sin(2 * math.pi * 3 * freq * t))
        samples.append(volume * envelope * value / 1.5)
    return samples


def mix_at(base, extra, offset):
    start = int(RATE * offset)
    needed = start + len(extra)
    if len(base) < needed:
        base.extend([0.0] * (needed - len(base)))
    for i, v in enumerate(extra):
        base[start + i] += v
    return base


def write(path, samples):
    with wave.open(path, 'wb') as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b''.join(struct.pack('<h', int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'assets', 'Sounds')
    os.makedirs(folder, exist_ok=True)
    # E5 then A5: a friendly "hello".
    write(os.path.join(folder, 'NewUser.wav'), mix_at(note(659.25, 0.22), note(880.0, 0.30), 0.11))
    # One C6 bell.
    write(os.path.join(folder, 'NewMessage.wav'), note(1046.5, 0.35, volume=0.4))


if __name__ == '__main__':
    main()
