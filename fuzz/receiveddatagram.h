// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "datagram.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The fuzzer's bytes as a datagram that arrived: at most the record's size
// is received, and the text is cut to what arrived, as the receiver does.
// `received` is how many bytes that was.
inline TChatDatagram ReceivedDatagram(const uint8_t *data, size_t size, size_t &received) {
  TChatDatagram d;
  received = std::min<size_t>(size, DatagramSize);
  if (received > 0)
    std::memcpy(d.Bytes.data(), data, received);
  ClampTextToReceived(d, static_cast<int>(received));
  return d;
}
