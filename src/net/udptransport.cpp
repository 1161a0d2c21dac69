// SPDX-License-Identifier: GPL-3.0-or-later
#include "udptransport.h"

#include "netinterfaces.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

using namespace Qt::StringLiterals;

// Runs the chat's UDP socket: it sends each datagram to a list of destinations and reads arrivals
// singly or in batches. The run port must be set before OpenSocket, which binds to it.
// SocketChanged goes out after a successful open and before CloseSocket closes, so a listener's
// reading thread can let go of the handle in time. Batch reading passes datagrams meant for this
// host alone on to loopback and normally leaves them out, as they come back as new arrivals. The
// destructor closes through CloseSocket too.
TUdpTransport::~TUdpTransport() {
  int error = 0;
  CloseSocket(error);
}

uint16_t TUdpTransport::WirePort(int32_t runPort) { return WirePortOf(runPort); }

void TUdpTransport::ResetSocketState() {
  int error = 0;
  Socket.Close(error);
}

void TUdpTransport::SetDestinations(const std::vector<uint32_t> &addresses) {
  Targets.clear();
  for (const uint32_t a : addresses)
    if (std::find(Targets.begin(), Targets.end(), a) == Targets.end())
      Targets.push_back(a);
  // A new list starts with no failures marked, so a destination that failed before can be told of
  // again.
  TargetFailing.assign(Targets.size(), false);
}

bool TUdpTransport::OpenSocket(int &error) {
  if (IsOpen())
    return true;
  // A deep queue for bursts (a roll call answered by a whole LAN).
  if (!Socket.Open(WirePort(RunPort), WantedReceiveBuffer, error))
    return false;
  // Read before the signal, so that listeners already find the host name and address.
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
  // No usable adapter: take the first of any kind, even one that is down or loopback.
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

int TUdpTransport::ReceiveBatch(std::vector<TReceivedDatagram> &out, int max, int &error, uint32_t &systemDrops,
                                bool keepPassedOn) {
  if (!IsOpen() || max <= 0)
    return 0;
  max = std::min(max, TUdpSocket::MostAtOnce);
  const size_t first = out.size();
  out.resize(first + static_cast<size_t>(max));
  TReceiveSlot slots[TUdpSocket::MostAtOnce];
  // The slots point straight into the new entries, so `out` must not grow again while they are in
  // use.
  for (int i = 0; i < max; ++i)
    slots[i] = {out[first + static_cast<size_t>(i)].Datagram.Bytes.data(), DatagramSize};
  const int n = Socket.ReceiveMany(slots, max, error, systemDrops);
  // What was passed on comes back through the loopback broadcast; the
  // rest keeps its place, in order.
  size_t kept = first;
  for (int i = 0; i < n; ++i) {
    // Passing on comes before the keepPassedOn test, so the other copies get the datagram either
    // way. If it fails, the datagram is kept here and not lost.
    if (slots[i].ToThisHostOnly && !slots[i].Truncated && PassOnToThisHost(slots[i]) && !keepPassedOn)
      continue;
    TReceivedDatagram &r = out[kept];
    // Closes the gaps: with `first` 0 and three read, the second passed on, the third moves to
    // out[1] and `kept` ends at 2.
    if (kept != first + static_cast<size_t>(i))
      r = std::move(out[first + static_cast<size_t>(i)]);
    r.From = slots[i].From;
    r.FromPort = slots[i].FromPort;
    if (slots[i].Truncated) {
      ClearDatagram(r.Datagram);
      r.Error = EMSGSIZE;
    } else {
      r.Error = 0;
      r.Length = slots[i].Length;
      ClampTextToReceived(r.Datagram, r.Length);
    }
    ++kept;
  }
  out.resize(kept);
  if (n > 0 && kept == first)
    error = EAGAIN; // all passed on: nothing to hand over yet, nothing wrong
  return static_cast<int>(kept - first);
}

bool TUdpTransport::SendDatagram(const TChatDatagram &datagram, int &error) {
  const auto length = static_cast<size_t>(WireLength(datagram));
  std::vector<int> errors(Targets.size(), 0);
  bool anySent = false;
  // SendTo stands left of the || so that it runs for each destination, even after one has
  // succeeded.
  for (size_t i = 0; i < Targets.size(); ++i)
    anySent = Socket.SendTo(Targets[i], WirePort(RunPort), datagram.Bytes.data(), length, errors[i]) || anySent;
  if (!anySent) {
    // Without destinations there is no send error to hand back, so ENOTCONN is given.
    error = errors.empty() ? ENOTCONN : errors.front();
    return false; // the caller tells of the message that did not go
  }
  for (size_t i = 0; i < Targets.size(); ++i) {
    const bool failed = errors[i] != 0;
    if (failed && !TargetFailing[i])
      Q_EMIT DestinationFailed(Targets[i], errors[i]);
    TargetFailing[i] = failed;
  }
  return true;
}

bool TUdpTransport::PassOnToThisHost(const TReceiveSlot &slot) {
  int error = 0;
  return Socket.SendToThisHost(WirePort(RunPort), slot.Data, static_cast<size_t>(slot.Length), error);
}

bool TUdpTransport::CloseSocket(int &error) {
  if (!IsOpen())
    return true;
  Q_EMIT SocketChanged(-1);
  return Socket.Close(error);
}

std::vector<uint32_t> ChooseDestinations(QString &broadcastIp, const TNetInterfaceInfoList &adapters) {
  QStringList entries = AddressListEntries(broadcastIp);
  if (entries.isEmpty()) {
    broadcastIp = adapters.Count() > 0 ? DottedAddress(adapters.Items(0).Broadcast) : u"255.255.255.255"_s;
    entries = {broadcastIp};
  }
  std::vector<uint32_t> addresses;
  // Repeated addresses stay in here; SetDestinations drops them.
  for (const QString &entry : entries)
    addresses.push_back(ParseDottedAddress(entry));
  return addresses;
}

void ReportReceiveBuffer(const char *program, const TUdpTransport &transport) {
  static bool told = false;
  const int granted = transport.GrantedReceiveBuffer();
  // A size of 0 or less leaves `told` unset, so a later call can still report. A grant of 212992
  // bytes prints as 208 KiB of 4096 KiB.
  if (told || granted <= 0 || granted >= TUdpTransport::WantedReceiveBuffer)
    return;
  told = true;
  std::fprintf(stderr, "%s: receive buffer %d KiB of %d KiB asked (raise net.core.rmem_max for more)\n", program,
               granted / 1024, TUdpTransport::WantedReceiveBuffer / 1024);
}
