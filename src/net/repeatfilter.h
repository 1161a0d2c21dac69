// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <unordered_map>
#include <vector>

// Tells a datagram that arrives a second time, byte for byte and from the
// same sender (address and port), within a short window.
//
// A copy that sends to several destinations can reach another copy more
// than once with the same datagram: a subnet's broadcast address and
// 255.255.255.255, or a broadcast and this machine's own address. Those
// repeats arrive microseconds to milliseconds apart. A sender never sends
// the same datagram again that soon on purpose: its flood control holds a
// repeated text back for 100 ms and more, and every part of a long message
// differs from the others. A window of half that keeps every real repeat.
//
// A datagram sent to this machine's own address reaches the other copies
// here from the copy that passed it on, over loopback: its sender is then
// that copy's loopback address. Such a datagram and the same bytes from a
// sender elsewhere count as one.
//
// Datagrams are compared by a 64-bit hash with their length; two different
// datagrams in one window with the same hash are, for all practical
// purposes, not going to happen.
class TRepeatFilter {
public:
  static constexpr int64_t WindowMs = 50;

  // Whether this datagram came from this sender within the window before
  // `nowMs` (a steady clock's milliseconds, never going back). Remembers it.
  bool IsRepeat(uint32_t from, uint16_t fromPort, std::span<const uint8_t> bytes, int64_t nowMs);

  // What is remembered now (for tests).
  size_t Remembered() const { return Seen.size(); }

private:
  struct TSender {
    uint32_t From;
    uint16_t Port;
    int64_t At;
  };
  struct TSeen {
    uint64_t Key; // the hash of the bytes and their length
    int64_t At;
  };
  void Forget(int64_t nowMs);

  std::deque<TSeen> Seen; // oldest first
  std::unordered_map<uint64_t, std::vector<TSender>> Senders;
};
