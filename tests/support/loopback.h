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

// The `udp_port` setting that gives `wirePort` on the wire.
inline int32_t RunPortFor(uint16_t wirePort) { return TUdpTransport::WirePort(wirePort); }

// A transport on a free port that sends to itself on 127.0.0.1.
inline bool OpenLoopback(TUdpTransport &transport, int &error) {
  transport.SetRunPort(RunPortFor(FreeWirePort()));
  transport.SetDestination(htonl(INADDR_LOOPBACK));
  return transport.OpenSocket(error);
}

// Sends raw bytes to 127.0.0.1:wirePort from a socket of its own.
inline bool SendRaw(uint16_t wirePort, const QByteArray &bytes) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(wirePort);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::sendto(fd, bytes.constData(), static_cast<size_t>(bytes.size()), 0,
                           reinterpret_cast<sockaddr *>(&to), sizeof to) == bytes.size();
  ::close(fd);
  return ok;
}

// Sends a whole datagram as a peer would.
inline bool SendRaw(uint16_t wirePort, const TChatDatagram &d) {
  return SendRaw(wirePort, QByteArray(reinterpret_cast<const char *>(d.Bytes.data()), DatagramSize));
}
