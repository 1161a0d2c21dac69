// SPDX-License-Identifier: GPL-3.0-or-later
#include "udptransport.h"

#include "netinterfaces.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// What the sender of a datagram asks of the routing: deliver on a directly
// attached network only.
constexpr int SendFlags = MSG_DONTROUTE;

sockaddr_in MakeAddress(uint32_t address, uint16_t wirePort) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(wirePort);
  a.sin_addr.s_addr = address;
  return a;
}

} // namespace

TUdpTransport::~TUdpTransport() {
  int error = 0;
  CloseSocket(error);
}

uint16_t TUdpTransport::WirePort(int32_t runPort) {
  const auto low16 = static_cast<uint16_t>(runPort & 0xFFFF);
  return static_cast<uint16_t>((low16 << 8) | (low16 >> 8));
}

void TUdpTransport::ResetSocketState() {
  Handle = -1;
  Open = false;
}

void TUdpTransport::SetDestination(uint32_t address) { Destination = address; }

bool TUdpTransport::OpenSocket(int &error) {
  if (Open)
    return true;
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  if (fd < 0) {
    error = errno;
    return false;
  }
  const sockaddr_in local = MakeAddress(INADDR_ANY, WirePort(RunPort));
  const int broadcast = -1; // all bits set
  if (::bind(fd, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0 ||
      ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &broadcast, sizeof broadcast) != 0) {
    error = errno;
    ::close(fd);
    return false;
  }
  // A deep queue for bursts (a roll call answered by a whole LAN), and the
  // system's count of what it dropped all the same, so that no loss goes
  // unseen. Neither is needed to work: failures are not errors.
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &WantedReceiveBuffer, sizeof WantedReceiveBuffer);
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_RXQ_OVFL, &on, sizeof on);
  socklen_t size = sizeof ReceiveBuffer;
  if (::getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &ReceiveBuffer, &size) != 0)
    ReceiveBuffer = 0;
  ReceiveBuffer /= 2; // the system reports twice the room it gives to data
  Handle = fd;
  Open = true;
  ReadLocalHost();
  if (Listener)
    Listener(Handle);
  return true;
}

void TUdpTransport::ReadLocalHost() {
  char name[512] = {};
  HostName = ::gethostname(name, sizeof name - 1) == 0 ? QString::fromLocal8Bit(name) : QString();
  // The first adapter address rather than a name lookup: a lookup can wait
  // seconds for a name server the LAN does not have, and many systems map
  // their own name to a loopback address.
  TNetInterfaceInfoList adapters;
  adapters.RefreshUsable();
  if (adapters.Count() > 0) {
    HostAddress = DottedAddress(adapters.Items(0).Address);
    return;
  }
  adapters.Refresh();
  HostAddress = adapters.Count() > 0 ? DottedAddress(adapters.Items(0).Address) : QString();
}

bool TUdpTransport::PollReadable(int &error) {
  if (!Open)
    return false;
  pollfd p{Handle, POLLIN, 0};
  const timespec wait{0, 10'000}; // 10 microseconds
  const int n = ::ppoll(&p, 1, &wait, nullptr);
  if (n < 0) {
    error = errno;
    return false;
  }
  return n > 0 && (p.revents & POLLIN);
}

bool TUdpTransport::ReceiveDatagram(TChatDatagram &buffer, int &error, int *received) {
  if (!Open)
    return false;
  ClearDatagram(buffer);
  iovec iov{buffer.Bytes.data(), buffer.Bytes.size()};
  sockaddr_in from{};
  msghdr msg{};
  msg.msg_name = &from;
  msg.msg_namelen = sizeof from;
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  // Never block the main thread, even when a datagram that was announced
  // is gone again (a bad checksum is only found at this read).
  const ssize_t n = ::recvmsg(Handle, &msg, MSG_DONTWAIT);
  if (n < 0) {
    error = errno;
    return false;
  }
  if (msg.msg_flags & MSG_TRUNC) {
    ClearDatagram(buffer);
    error = EMSGSIZE;
    return false;
  }
  ClampTextToReceived(buffer, static_cast<int>(n));
  if (received)
    *received = static_cast<int>(n);
  return true;
}

int TUdpTransport::ReceiveBatch(std::vector<TReceivedDatagram> &out, int max, int &error, uint32_t &systemDrops) {
  if (!Open || max <= 0)
    return 0;
  constexpr int Most = 64;
  max = std::min(max, Most);
  const size_t first = out.size();
  out.resize(first + static_cast<size_t>(max));
  mmsghdr messages[Most]{};
  iovec iov[Most];
  alignas(cmsghdr) char control[Most][CMSG_SPACE(sizeof(uint32_t))];
  for (int i = 0; i < max; ++i) {
    iov[i] = {out[first + static_cast<size_t>(i)].Datagram.Bytes.data(), DatagramSize};
    messages[i].msg_hdr.msg_iov = &iov[i];
    messages[i].msg_hdr.msg_iovlen = 1;
    messages[i].msg_hdr.msg_control = control[i];
    messages[i].msg_hdr.msg_controllen = sizeof control[i];
  }
  const int n = ::recvmmsg(Handle, messages, static_cast<unsigned>(max), MSG_DONTWAIT, nullptr);
  if (n <= 0) {
    error = n < 0 ? errno : EAGAIN;
    out.resize(first);
    return 0;
  }
  out.resize(first + static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    TReceivedDatagram &r = out[first + static_cast<size_t>(i)];
    const msghdr &h = messages[i].msg_hdr;
    for (const cmsghdr *c = CMSG_FIRSTHDR(&h); c; c = CMSG_NXTHDR(const_cast<msghdr *>(&h), const_cast<cmsghdr *>(c))) {
      if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SO_RXQ_OVFL)
        std::memcpy(&systemDrops, CMSG_DATA(c), sizeof systemDrops);
    }
    if (h.msg_flags & MSG_TRUNC) {
      ClearDatagram(r.Datagram);
      r.Error = EMSGSIZE;
    } else {
      r.Length = static_cast<int>(messages[i].msg_len);
      ClampTextToReceived(r.Datagram, r.Length);
    }
  }
  return n;
}

bool TUdpTransport::SendDatagram(const TChatDatagram &datagram, int &error) {
  if (!Open) {
    error = ENOTCONN;
    return false;
  }
  const sockaddr_in to = MakeAddress(Destination, WirePort(RunPort));
  const auto length = static_cast<size_t>(WireLength(datagram));
  if (::sendto(Handle, datagram.Bytes.data(), length, SendFlags, reinterpret_cast<const sockaddr *>(&to), sizeof to) <
      0) {
    error = errno;
    return false;
  }
  return true;
}

bool TUdpTransport::CloseSocket(int &error) {
  if (!Open)
    return true;
  if (Listener)
    Listener(-1);
  if (::close(Handle) != 0) {
    error = errno;
    // The descriptor is released even when close reports an error; keeping
    // it would only close an unrelated file later.
    Handle = -1;
    Open = false;
    return false;
  }
  Handle = -1;
  Open = false;
  return true;
}

uint32_t ChooseDestination(QString &broadcastIp, const TNetInterfaceInfoList &adapters) {
  if (broadcastIp.trimmed().isEmpty())
    broadcastIp = adapters.Count() > 0 ? DottedAddress(adapters.Items(0).Broadcast) : u"255.255.255.255"_s;
  return ParseDottedAddress(broadcastIp.trimmed());
}

void ReportReceiveBuffer(const char *program, const TUdpTransport &transport) {
  static bool told = false;
  const int granted = transport.GrantedReceiveBuffer();
  if (told || granted <= 0 || granted >= TUdpTransport::WantedReceiveBuffer)
    return;
  told = true;
  std::fprintf(stderr, "%s: receive buffer %d KiB of %d KiB asked (raise net.core.rmem_max for more)\n", program,
               granted / 1024, TUdpTransport::WantedReceiveBuffer / 1024);
}
