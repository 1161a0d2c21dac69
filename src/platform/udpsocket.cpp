// SPDX-License-Identifier: GPL-3.0-or-later
#include "udpsocket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

sockaddr_in MakeAddress(uint32_t address, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = address;
  return a;
}

// Room for what the system tells with each datagram: its drop count and
// where the datagram was sent to.
constexpr size_t ControlSize = CMSG_SPACE(sizeof(uint32_t)) + CMSG_SPACE(sizeof(in_pktinfo));

// The sender and the destination of a datagram read with `h`.
void ReadOrigin(const msghdr &h, const sockaddr_in &from, TReceiveSlot &slot, uint32_t *systemDrops) {
  slot.From = from.sin_addr.s_addr;
  slot.FromPort = ntohs(from.sin_port);
  slot.ToThisHostOnly = false;
  for (const cmsghdr *c = CMSG_FIRSTHDR(&h); c; c = CMSG_NXTHDR(const_cast<msghdr *>(&h), const_cast<cmsghdr *>(c))) {
    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SO_RXQ_OVFL && systemDrops) {
      std::memcpy(systemDrops, CMSG_DATA(c), sizeof *systemDrops);
    } else if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
      in_pktinfo info;
      std::memcpy(&info, CMSG_DATA(c), sizeof info);
      // A broadcast arrives at the interface's own address but was sent to
      // the broadcast address; a datagram for this machine alone was sent
      // to the very address it arrived at.
      slot.ToThisHostOnly = info.ipi_addr.s_addr == info.ipi_spec_dst.s_addr;
    }
  }
}

} // namespace

TUdpSocket::~TUdpSocket() {
  int error = 0;
  Close(error);
}

bool TUdpSocket::Open(uint16_t port, int receiveBuffer, int &error) {
  if (IsOpen())
    return true;
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  if (fd < 0) {
    error = errno;
    return false;
  }
  const sockaddr_in local = MakeAddress(INADDR_ANY, port);
  const int broadcast = -1; // all bits set
  // Several copies on one machine (other users', the terminal client next
  // to the window) share the port; the system hands each of them every
  // broadcast.
  const int reuse = 1;
  if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0 ||
      ::bind(fd, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0 ||
      ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &broadcast, sizeof broadcast) != 0) {
    error = errno;
    ::close(fd);
    return false;
  }
  // A deep queue for bursts, and the system's count of what it dropped all
  // the same, so that no loss goes unseen. Neither is needed to work:
  // failures are not errors.
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_RXQ_OVFL, &on, sizeof on);
  // Where each datagram was sent to, to tell one sent to this machine alone.
  ::setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
  socklen_t size = sizeof ReceiveBuffer;
  if (::getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &ReceiveBuffer, &size) != 0)
    ReceiveBuffer = 0;
  ReceiveBuffer /= 2; // the system reports twice the room it gives to data
  Handle = fd;
  return true;
}

bool TUdpSocket::Close(int &error) {
  if (!IsOpen())
    return true;
  const int fd = std::exchange(Handle, -1);
  if (::close(fd) != 0) {
    error = errno;
    return false;
  }
  return true;
}

bool TUdpSocket::SendTo(uint32_t address, uint16_t port, const uint8_t *data, size_t length, int &error) {
  if (!IsOpen()) {
    error = ENOTCONN;
    return false;
  }
  const sockaddr_in to = MakeAddress(address, port);
  if (::sendto(Handle, data, length, MSG_DONTROUTE, reinterpret_cast<const sockaddr *>(&to), sizeof to) < 0) {
    error = errno;
    return false;
  }
  return true;
}

bool TUdpSocket::SendToThisHost(uint16_t port, const uint8_t *data, size_t length, int &error) {
  return SendTo(htonl(0x7FFFFFFF), port, data, length, error); // 127.255.255.255
}

bool TUdpSocket::ReceiveOne(TReceiveSlot &slot, int &error) {
  if (!IsOpen())
    return false;
  iovec iov{slot.Data, slot.Capacity};
  sockaddr_in from{};
  alignas(cmsghdr) char control[ControlSize];
  msghdr msg{};
  msg.msg_name = &from;
  msg.msg_namelen = sizeof from;
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  msg.msg_control = control;
  msg.msg_controllen = sizeof control;
  // Never waits, even when a datagram that was announced is gone again (a
  // bad checksum is only found at this read).
  const ssize_t n = ::recvmsg(Handle, &msg, MSG_DONTWAIT);
  if (n < 0) {
    error = errno;
    return false;
  }
  slot.Truncated = (msg.msg_flags & MSG_TRUNC) != 0;
  slot.Length = static_cast<int>(n);
  ReadOrigin(msg, from, slot, nullptr);
  return true;
}

int TUdpSocket::ReceiveMany(TReceiveSlot *slots, int count, int &error, uint32_t &systemDrops) {
  if (!IsOpen() || count <= 0)
    return 0;
  count = std::min(count, MostAtOnce);
  mmsghdr messages[MostAtOnce]{};
  iovec iov[MostAtOnce];
  sockaddr_in from[MostAtOnce]{};
  alignas(cmsghdr) char control[MostAtOnce][ControlSize];
  for (int i = 0; i < count; ++i) {
    iov[i] = {slots[i].Data, slots[i].Capacity};
    messages[i].msg_hdr.msg_name = &from[i];
    messages[i].msg_hdr.msg_namelen = sizeof from[i];
    messages[i].msg_hdr.msg_iov = &iov[i];
    messages[i].msg_hdr.msg_iovlen = 1;
    messages[i].msg_hdr.msg_control = control[i];
    messages[i].msg_hdr.msg_controllen = sizeof control[i];
  }
  const int n = ::recvmmsg(Handle, messages, static_cast<unsigned>(count), MSG_DONTWAIT, nullptr);
  if (n <= 0) {
    error = n < 0 ? errno : EAGAIN;
    return 0;
  }
  for (int i = 0; i < n; ++i) {
    const msghdr &h = messages[i].msg_hdr;
    ReadOrigin(h, from[i], slots[i], &systemDrops);
    slots[i].Truncated = (h.msg_flags & MSG_TRUNC) != 0;
    slots[i].Length = static_cast<int>(messages[i].msg_len);
  }
  return n;
}

uint16_t WirePortOf(int32_t runPort) {
  const auto low16 = static_cast<uint16_t>(runPort & 0xFFFF);
  return static_cast<uint16_t>((low16 << 8) | (low16 >> 8));
}

QString SystemHostName() {
  char name[512] = {};
  return ::gethostname(name, sizeof name - 1) == 0 ? QString::fromLocal8Bit(name) : QString();
}
