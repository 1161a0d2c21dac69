// SPDX-License-Identifier: GPL-3.0-or-later
#include "repeatfilter.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

struct TArrival {
  const char *Bytes;
  uint32_t From;
  uint16_t Port;
  int64_t AtMs;
  bool Repeat;
};

} // namespace

TEST(RepeatFilter, DropsOnlyTheSameDatagramOfTheSameSenderWithinTheWindow) {
  constexpr uint32_t A = 0x0100000A, B = 0x0200000A; // 10.0.0.1, 10.0.0.2
  constexpr uint32_t Here = 0x0100007F;              // 127.0.0.1: passed on by a copy here
  const TArrival arrivals[] = {
      {"hello", A, 24357, 1000, false},
      {"hello", A, 24357, 1001, true},  // the second destination's copy
      {"hello", A, 24357, 1050, true},  // still within the window
      {"hello", B, 24357, 1002, false}, // another sender
      {"hello", A, 24358, 1003, false}, // another socket of the same machine
      {"hellO", A, 24357, 1004, false}, // other bytes
      {"hell", A, 24357, 1005, false},  // fewer bytes
      {"hello", A, 24357, 1120, false}, // sent again after the flood control's pause
      {"hello", A, 24357, 1121, true},
      // Sent to this machine and passed on here, besides the broadcast.
      {"bye", A, 24357, 2000, false},
      {"bye", Here, 24357, 2001, true},
      {"bye!", Here, 24357, 2100, false},
      {"bye!", B, 24357, 2101, true},
  };
  TRepeatFilter filter;
  for (const TArrival &a : arrivals) {
    const std::string_view text(a.Bytes);
    const std::span bytes(reinterpret_cast<const uint8_t *>(text.data()), text.size());
    EXPECT_EQ(filter.IsRepeat(a.From, a.Port, bytes, a.AtMs), a.Repeat) << a.Bytes << " at " << a.AtMs;
  }
}

TEST(RepeatFilter, ForgetsWhatIsOlderThanTheWindow) {
  TRepeatFilter filter;
  std::array<uint8_t, 4> bytes{};
  for (int i = 0; i < 1000; ++i) {
    bytes[0] = static_cast<uint8_t>(i);
    bytes[1] = static_cast<uint8_t>(i >> 8);
    EXPECT_FALSE(filter.IsRepeat(1, 1, bytes, i));
  }
  // A millisecond apart: only the window's worth is kept.
  EXPECT_LE(filter.Remembered(), static_cast<size_t>(TRepeatFilter::WindowMs + 1));
}
