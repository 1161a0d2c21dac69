// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "datagram.h"
#include "datagramchannel.h"
#include "udpsocket.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class TNetInterfaceInfoList;

// The chat's one UDP socket: bound to the chat port on all local addresses,
// a port other copies on this machine may share, allowed to broadcast,
// sending every datagram to each of its destinations. Every operation that
// can fail returns false and sets `error` to the errno value. Used from the
// main thread, except that one other thread may receive (ReceiveBatch)
// while the socket is open.
//
// The system gives a broadcast to every socket on the port but a datagram
// sent to this machine's own address to one of them only. Such a datagram
// is passed on to the loopback broadcast address (127.255.255.255), which
// every copy on this machine receives, this one included, and is handled
// from there: byte for byte the same datagram, so every copy here sees
// what the machine got.
class TUdpTransport : public QObject, public IDatagramChannel {
  Q_OBJECT

public:
  TUdpTransport() = default;
  ~TUdpTransport() override;
  TUdpTransport(const TUdpTransport &) = delete;
  TUdpTransport &operator=(const TUdpTransport &) = delete;

  // The `udp_port` setting as read at start-up; only its low 16 bits count.
  void SetRunPort(int32_t runPort) { RunPort = runPort; }
  int32_t GetRunPort() const { return RunPort; }
  // The UDP port a setting gives on the wire: its two low bytes swapped,
  // as the first copies of the chat stored it (9567 -> 24357).
  static uint16_t WirePort(int32_t runPort);

  void ResetSocketState();
  // Addresses in network order; a repeated address is sent to once.
  void SetDestinations(const std::vector<uint32_t> &addresses);
  void SetDestination(uint32_t address) { SetDestinations({address}); }
  const std::vector<uint32_t> &Destinations() const { return Targets; }
  uint32_t DestinationAddress() const { return Targets.empty() ? 0xFFFFFFFF : Targets.front(); }
  uint16_t DestinationPort() const { return WirePort(RunPort); }

  bool OpenSocket(int &error);
  // Reads one datagram; a datagram longer than the record fails with
  // EMSGSIZE (and is consumed). `received`, when given, gets its length.
  bool ReceiveDatagram(TChatDatagram &buffer, int &error, int *received);
  bool ReceiveDatagram(TChatDatagram &buffer, int &error) override { return ReceiveDatagram(buffer, error, nullptr); }
  // Reads what is queued without waiting, up to `max` datagrams in one
  // call, and appends them to `out`; a datagram longer than the record
  // becomes an EMSGSIZE entry. Returns how many were appended; 0 with
  // `error` set when nothing could be read (EAGAIN: nothing was queued).
  // `systemDrops` gets the count of datagrams the system dropped since the
  // socket opened (its receive buffer was full), as last reported.
  // `keepPassedOn`: a datagram sent to this host alone is passed on to the
  // other copies and also kept (a copy that is ending handles it now, as
  // it will not read the loopback broadcast).
  int ReceiveBatch(std::vector<TReceivedDatagram> &out, int max, int &error, uint32_t &systemDrops,
                   bool keepPassedOn = false);
  // Sends to every destination. Fails, with the first error, only when no
  // destination took the datagram; a destination that fails while others
  // work is told once through DestinationFailed, until it works again.
  bool SendDatagram(const TChatDatagram &datagram, int &error) override;
  // The receive buffer asked for at opening, and what the system granted
  // (it caps the request at net.core.rmem_max; a user cannot force more).
  static constexpr int WantedReceiveBuffer = 4 << 20;
  int GrantedReceiveBuffer() const { return Socket.GrantedReceiveBuffer(); }
  bool CloseSocket(int &error);

  const QString &LocalHostName() const { return HostName; }
  const QString &LocalAddress() const { return HostAddress; }

  bool IsOpen() const { return Socket.IsOpen(); }
  int SocketHandle() const { return Socket.SocketHandle(); }

Q_SIGNALS:
  // The socket's handle after it opens, and -1 before it closes.
  void SocketChanged(int handle);
  // One of several destinations refused a datagram the others took.
  void DestinationFailed(quint32 address, int error);

private:
  void ReadLocalHost();
  // Passes a datagram sent to this machine alone on to every copy here;
  // false when it could not, and it is to be handled as it is.
  bool PassOnToThisHost(const TReceiveSlot &slot);

  TUdpSocket Socket;
  int32_t RunPort = 0;
  std::vector<uint32_t> Targets{0xFFFFFFFF};
  std::vector<bool> TargetFailing; // told through DestinationFailed
  QString HostName;
  QString HostAddress;
};

// The destinations of all datagrams from the `broadcast_ip` setting: one
// address or several, separated by commas or blanks. When it holds none,
// the setting becomes the first adapter's broadcast address (or
// 255.255.255.255 without adapters). Returns the addresses in network
// order, in the setting's order; an entry that does not parse gives
// 255.255.255.255.
std::vector<uint32_t> ChooseDestinations(QString &broadcastIp, const TNetInterfaceInfoList &adapters);

// Says on stderr, once a run, when the system granted less receive buffer
// than asked for (its net.core.rmem_max is lower), with what it granted.
void ReportReceiveBuffer(const char *program, const TUdpTransport &transport);
