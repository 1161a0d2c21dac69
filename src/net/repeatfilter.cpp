// SPDX-License-Identifier: GPL-3.0-or-later
#include "repeatfilter.h"

namespace {

// FNV-1a, 64 bits, over the bytes and then the length and the sender.
uint64_t KeyOf(uint32_t from, uint16_t fromPort, std::span<const uint8_t> bytes) {
  uint64_t h = 0xcbf29ce484222325ULL;
  const auto mix = [&h](uint64_t byte) {
    h ^= byte;
    h *= 0x100000001b3ULL;
  };
  for (const uint8_t b : bytes)
    mix(b);
  for (const uint64_t part :
       {static_cast<uint64_t>(bytes.size()), static_cast<uint64_t>(from), static_cast<uint64_t>(fromPort)})
    for (int shift = 0; shift < 64; shift += 8)
      mix((part >> shift) & 0xFF);
  return h;
}

} // namespace

void TRepeatFilter::Forget(int64_t nowMs) {
  while (!Seen.empty() && nowMs - Seen.front().At > WindowMs) {
    const auto it = LastSeen.find(Seen.front().Key);
    // A later arrival of the same datagram keeps the entry.
    if (it != LastSeen.end() && it->second == Seen.front().At)
      LastSeen.erase(it);
    Seen.pop_front();
  }
}

bool TRepeatFilter::IsRepeat(uint32_t from, uint16_t fromPort, std::span<const uint8_t> bytes, int64_t nowMs) {
  Forget(nowMs);
  const uint64_t key = KeyOf(from, fromPort, bytes);
  const auto [it, isNew] = LastSeen.try_emplace(key, nowMs);
  if (!isNew && nowMs - it->second <= WindowMs)
    return true; // not remembered again: the window runs from its first arrival
  it->second = nowMs;
  Seen.push_back({key, nowMs});
  return false;
}
