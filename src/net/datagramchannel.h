// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "datagram.h"

#include <cstdint>

// One read from the socket: a datagram, or (Error != 0) the errno of a read
// that failed, in its place among the datagrams.
struct TReceivedDatagram {
  TChatDatagram Datagram;
  int Error = 0;
  int Length = 0;    // bytes received
  uint32_t From = 0; // the sender's address (network order) and port
  uint16_t FromPort = 0;
};

// Where the chat engine gets its datagrams from and sends them to: the
// UDP transport in the programs, a fake in tests and fuzzers. Both calls
// return false and set `error` (an errno value) on failure.
class IDatagramChannel {
public:
  virtual ~IDatagramChannel() = default;
  virtual bool ReceiveDatagram(TChatDatagram &buffer, int &error) = 0;
  virtual bool SendDatagram(const TChatDatagram &datagram, int &error) = 0;
};
