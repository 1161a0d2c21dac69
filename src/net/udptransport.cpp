// SPDX-License-Identifier: GPL-3.0-or-later
#include "udptransport.h"

#include "netinterfaces.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

using namespace Qt::StringLiterals;

TUdpTransport::~TUdpTransport() {
  int error = 0;
  CloseSocket(error);
}

uint16_t TUdpTransport::WirePort(int32_t runPort) {
  const auto low16 = static_cast<uint16_t>(runPort & 0xFFFF);
  return static_cast<uint16_t>((low16 << 8) | (low16 >> 8));
}

void TUdpTransport::ResetSocketState() {
  int error = 0;
  Socket.Close(error);
}

void TUdpTransport::SetDestination(uint32_t address) { Destination = address; }

bool TUdpTransport::OpenSocket(int &error) {
  if (IsOpen())
    return true;
  // A deep queue for bursts (a roll call answered by a whole LAN).
  if (!Socket.Open(WirePort(RunPort), WantedReceiveBuffer, error))
    return false;
  ReadLocalHost();
  Q_EMIT SocketChanged(Socket.SocketHandle());
  return true;
}

void TUdpTransport::ReadLocalHost() {
  HostName = SystemHostName();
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

bool TUdpTransport::ReceiveDatagram(TChatDatagram &buffer, int &error, int *received) {
  if (!IsOpen())
    return false;
  ClearDatagram(buffer);
  TReceiveSlot slot{buffer.Bytes.data(), buffer.Bytes.size()};
  if (!Socket.ReceiveOne(slot, error))
    return false;
  if (slot.Truncated) {
    ClearDatagram(buffer);
    error = EMSGSIZE;
    return false;
  }
  ClampTextToReceived(buffer, slot.Length);
  if (received)
    *received = slot.Length;
  return true;
}

int TUdpTransport::ReceiveBatch(std::vector<TReceivedDatagram> &out, int max, int &error, uint32_t &systemDrops) {
  if (!IsOpen() || max <= 0)
    return 0;
  max = std::min(max, TUdpSocket::MostAtOnce);
  const size_t first = out.size();
  out.resize(first + static_cast<size_t>(max));
  TReceiveSlot slots[TUdpSocket::MostAtOnce];
  for (int i = 0; i < max; ++i)
    slots[i] = {out[first + static_cast<size_t>(i)].Datagram.Bytes.data(), DatagramSize};
  const int n = Socket.ReceiveMany(slots, max, error, systemDrops);
  out.resize(first + static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    TReceivedDatagram &r = out[first + static_cast<size_t>(i)];
    if (slots[i].Truncated) {
      ClearDatagram(r.Datagram);
      r.Error = EMSGSIZE;
    } else {
      r.Length = slots[i].Length;
      ClampTextToReceived(r.Datagram, r.Length);
    }
  }
  return n;
}

bool TUdpTransport::SendDatagram(const TChatDatagram &datagram, int &error) {
  return Socket.SendTo(Destination, WirePort(RunPort), datagram.Bytes.data(), static_cast<size_t>(WireLength(datagram)),
                       error);
}

bool TUdpTransport::CloseSocket(int &error) {
  if (!IsOpen())
    return true;
  Q_EMIT SocketChanged(-1);
  return Socket.Close(error);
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
