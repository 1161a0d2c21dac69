// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Helpers for tests that talk to themselves over 127.0.0.1 only.

#include "datagram.h"
#include "udptransport.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A UDP port on loopback that nothing uses right now.
inline uint16_t FreeWirePort() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

// A port held by a program that does not share it, as the chat's copies
// share theirs: bound on all addresses without SO_REUSEADDR, so that
// binding the port again fails with EADDRINUSE. Let go when it goes.
class TUnsharedPort {
public:
  explicit TUnsharedPort(uint16_t wirePort) : Fd(::socket(AF_INET, SOCK_DGRAM, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(wirePort);
    Held = ::bind(Fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
  }
  ~TUnsharedPort() { ::close(Fd); }
  TUnsharedPort(const TUnsharedPort &) = delete;
  TUnsharedPort &operator=(const TUnsharedPort &) = delete;
  bool IsHeld() const { return Held; }

private:
  int Fd;
  bool Held = false;
};

// The `udp_port` setting that gives `wirePort` on the wire.
inline int32_t RunPortFor(uint16_t wirePort) { return TUdpTransport::WirePort(wirePort); }

// A transport on a free port that sends to itself on 127.0.0.1.
inline bool OpenLoopback(TUdpTransport &transport, int &error) {
  transport.SetRunPort(RunPortFor(FreeWirePort()));
  transport.SetDestination(htonl(INADDR_LOOPBACK));
  return transport.OpenSocket(error);
}

// Sends raw bytes to wirePort at 127.0.0.1 (or another loopback address,
// in network order) from a socket of its own.
inline bool SendRaw(uint16_t wirePort, const QByteArray &bytes, uint32_t address = htonl(INADDR_LOOPBACK)) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  const int broadcast = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &broadcast, sizeof broadcast);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(wirePort);
  to.sin_addr.s_addr = address;
  const bool ok = ::sendto(fd, bytes.constData(), static_cast<size_t>(bytes.size()), 0,
                           reinterpret_cast<sockaddr *>(&to), sizeof to) == bytes.size();
  ::close(fd);
  return ok;
}

// Sends a whole datagram as a peer would.
inline bool SendRaw(uint16_t wirePort, const TChatDatagram &d, uint32_t address = htonl(INADDR_LOOPBACK)) {
  return SendRaw(wirePort, QByteArray(reinterpret_cast<const char *>(d.Bytes.data()), DatagramSize), address);
}
