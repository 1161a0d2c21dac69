// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// Room for one datagram to be read into, and what the read left there.
struct TReceiveSlot {
  uint8_t *Data = nullptr;
  size_t Capacity = 0;
  int Length = 0;         // bytes received
  bool Truncated = false; // the datagram was longer than the room (and is gone)
  uint32_t From = 0;      // the sender's address (network order) and port
  uint16_t FromPort = 0;
  // Sent to one of this machine's own addresses rather than to a broadcast
  // address: the system gives such a datagram to only one of the sockets
  // that share the port.
  bool ToThisHostOnly = false;
};

// An IPv4 UDP socket bound to one port on all local addresses, allowed to
// broadcast. Several sockets, of this program or others, may share the
// port: each receives every broadcast. Addresses are in network order, ports in host order. Every
// call that can fail returns false (or 0) and sets `error` to the errno
// value. Reads never wait. One other thread may read while the socket is
// open; opening and closing belong to the owner's thread.
class TUdpSocket {
public:
  TUdpSocket() = default;
  ~TUdpSocket();
  TUdpSocket(const TUdpSocket &) = delete;
  TUdpSocket &operator=(const TUdpSocket &) = delete;

  // `receiveBuffer` is asked for, not required: the system caps it.
  bool Open(uint16_t port, int receiveBuffer, int &error);
  // The descriptor is let go even when the system reports an error.
  bool Close(int &error);
  bool IsOpen() const { return Handle >= 0; }
  int SocketHandle() const { return Handle; }
  // The receive buffer the system granted at opening.
  int GrantedReceiveBuffer() const { return ReceiveBuffer; }

  // Sends on directly attached networks only (no routing), as the chat does.
  bool SendTo(uint32_t address, uint16_t port, const uint8_t *data, size_t length, int &error);
  // Sends to every socket on this machine bound to the port, this one
  // included: to the loopback broadcast address.
  bool SendToThisHost(uint16_t port, const uint8_t *data, size_t length, int &error);
  bool ReceiveOne(TReceiveSlot &slot, int &error);
  // Reads up to `count` queued datagrams in one call; returns how many.
  // `systemDrops` gets the count of datagrams the system dropped since the
  // socket opened (its buffer was full), when the system reported it.
  int ReceiveMany(TReceiveSlot *slots, int count, int &error, uint32_t &systemDrops);
  // The largest `count` ReceiveMany takes.
  static constexpr int MostAtOnce = 64;

private:
  int Handle = -1;
  int ReceiveBuffer = 0;
};

// The UDP port a `udp_port` setting gives on the wire: its two low bytes
// swapped, as the first copies of the chat stored it (9567 -> 24357).
uint16_t WirePortOf(int32_t runPort);

// This machine's host name, or an empty text.
QString SystemHostName();
