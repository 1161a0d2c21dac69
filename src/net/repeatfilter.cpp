// SPDX-License-Identifier: GPL-3.0-or-later
#include "repeatfilter.h"

#include <algorithm>
#include <cstring>

namespace {

// FNV-1a, 64 bits, over the bytes and then their length.
uint64_t KeyOf(std::span<const uint8_t> bytes) {
  uint64_t h = 0xcbf29ce484222325ULL;
  const auto mix = [&h](uint64_t byte) {
    h ^= byte;
    h *= 0x100000001b3ULL;
  };
  for (const uint8_t b : bytes)
    mix(b);
  for (int shift = 0; shift < 64; shift += 8)
    mix((static_cast<uint64_t>(bytes.size()) >> shift) & 0xFF);
  return h;
}

// 127.x.x.x: passed on by a copy on this machine.
bool IsLoopback(uint32_t address) {
  uint8_t first = 0;
  std::memcpy(&first, &address, 1); // network order: the first byte first
  return first == 127;
}

} // namespace

void TRepeatFilter::Forget(int64_t nowMs) {
  while (!Seen.empty() && nowMs - Seen.front().At > WindowMs) {
    const auto it = Senders.find(Seen.front().Key);
    if (it != Senders.end()) {
      std::erase_if(it->second, [&](const TSender &s) { return nowMs - s.At > WindowMs; });
      if (it->second.empty())
        Senders.erase(it);
    }
    Seen.pop_front();
  }
}

bool TRepeatFilter::IsRepeat(uint32_t from, uint16_t fromPort, std::span<const uint8_t> bytes, int64_t nowMs) {
  Forget(nowMs);
  const uint64_t key = KeyOf(bytes);
  std::vector<TSender> &senders = Senders[key];
  const bool repeat = std::any_of(senders.begin(), senders.end(), [&](const TSender &s) {
    return nowMs - s.At <= WindowMs &&
           ((s.From == from && s.Port == fromPort) || IsLoopback(s.From) != IsLoopback(from));
  });
  if (repeat)
    return true; // not remembered again: the window runs from the first arrival
  senders.push_back({from, fromPort, nowMs});
  Seen.push_back({key, nowMs});
  return false;
}
