// SPDX-License-Identifier: GPL-3.0-or-later
#include "loopback.h"
#include "netinterfaces.h"

#include "qtgtest.h"
#include <cerrno>

#include <gtest/gtest.h>
#include <poll.h>

using namespace Qt::StringLiterals;

namespace {

// Waits (bounded) until the socket has a datagram.
bool WaitReadable(const TUdpTransport &transport) {
  pollfd p{transport.SocketHandle(), POLLIN, 0};
  return ::poll(&p, 1, 5000) == 1;
}

// Whether a datagram is waiting now; a closed socket has none.
bool HasDatagram(const TUdpTransport &transport) {
  if (!transport.IsOpen())
    return false;
  pollfd p{transport.SocketHandle(), POLLIN, 0};
  return ::poll(&p, 1, 0) == 1;
}

} // namespace

TEST(UdpTransport, WirePortSwapsTheTwoLowBytes) {
  const std::pair<int32_t, uint16_t> cases[] = {{9567, 24357},      {256, 1}, {1, 256},
                                                {0x12345F25, 9567}, {0, 0},   {-1, 0xFFFF}};
  for (const auto &[setting, wire] : cases)
    EXPECT_EQ(TUdpTransport::WirePort(setting), wire) << setting;
}

TEST(UdpTransport, ChoosesTheDestinationFromTheSetting) {
  TNetInterfaceInfoList none([] { return std::optional(std::vector<TRawNetInterface>{}); });
  TNetInterfaceInfoList lan([] {
    return std::optional(
        std::vector<TRawNetInterface>{{true, false, false, inet_addr("192.168.1.20"), inet_addr("255.255.255.0")}});
  });
  lan.Refresh();
  struct Case {
    QString setting;
    const TNetInterfaceInfoList &adapters;
    QString storedAfter;
    const char *destination;
  };
  const Case cases[] = {
      {QString(), none, u"255.255.255.255"_s, "255.255.255.255"},
      {u"   "_s, lan, u"192.168.1.255"_s, "192.168.1.255"},
      {u" 10.0.0.255 "_s, lan, u" 10.0.0.255 "_s, "10.0.0.255"},
      {u"300.1.1.1"_s, lan, u"300.1.1.1"_s, "255.255.255.255"},
  };
  for (const Case &c : cases) {
    QString setting = c.setting;
    const uint32_t address = ChooseDestination(setting, c.adapters);
    EXPECT_EQ(setting, c.storedAfter);
    EXPECT_EQ(DottedAddress(address), QString::fromLatin1(c.destination));
  }
}

TEST(UdpTransport, OpensOnTheWirePortWithBroadcastAllowed) {
  TUdpTransport transport;
  const uint16_t wire = FreeWirePort();
  transport.SetRunPort(RunPortFor(wire));
  int error = 0;
  ASSERT_TRUE(transport.OpenSocket(error)) << error;
  sockaddr_in local{};
  socklen_t len = sizeof local;
  ASSERT_EQ(::getsockname(transport.SocketHandle(), reinterpret_cast<sockaddr *>(&local), &len), 0);
  EXPECT_EQ(ntohs(local.sin_port), wire);
  EXPECT_EQ(local.sin_addr.s_addr, htonl(INADDR_ANY));
  int broadcast = 0;
  len = sizeof broadcast;
  ::getsockopt(transport.SocketHandle(), SOL_SOCKET, SO_BROADCAST, &broadcast, &len);
  EXPECT_NE(broadcast, 0);
  EXPECT_FALSE(transport.LocalHostName().isEmpty());
  EXPECT_FALSE(transport.LocalAddress().isEmpty());

  const int handle = transport.SocketHandle();
  EXPECT_TRUE(transport.OpenSocket(error)); // already open: nothing happens
  EXPECT_EQ(transport.SocketHandle(), handle);
  EXPECT_TRUE(transport.CloseSocket(error));
  EXPECT_TRUE(transport.CloseSocket(error)); // already closed: nothing happens
  EXPECT_FALSE(transport.IsOpen());
}

TEST(UdpTransport, ABusyPortFailsWithItsErrorNumber) {
  TUdpTransport first, second;
  int error = 0;
  ASSERT_TRUE(OpenLoopback(first, error));
  second.SetRunPort(first.GetRunPort());
  EXPECT_FALSE(second.OpenSocket(error));
  EXPECT_EQ(error, EADDRINUSE);
  EXPECT_FALSE(second.IsOpen());
}

TEST(UdpTransport, AClosedSocketRefusesEverything) {
  TUdpTransport transport;
  TChatDatagram d;
  int error = 12345;
  EXPECT_FALSE(HasDatagram(transport));
  EXPECT_FALSE(transport.ReceiveDatagram(d, error));
  EXPECT_EQ(error, 12345); // untouched
  EXPECT_FALSE(transport.SendDatagram(d, error));
  EXPECT_EQ(error, ENOTCONN);
}

TEST(UdpTransport, SendsWireLengthBytesAndHearsItself) {
  TUdpTransport transport;
  int error = 0;
  ASSERT_TRUE(OpenLoopback(transport, error)) << error;

  const TChatDatagram command = MakeCommand(dtEnter, QByteArrayView("Alice"), 1);
  ASSERT_TRUE(transport.SendDatagram(command, error)) << error;
  ASSERT_TRUE(WaitReadable(transport));
  EXPECT_TRUE(HasDatagram(transport));
  TChatDatagram in;
  int received = 0;
  ASSERT_TRUE(transport.ReceiveDatagram(in, error, &received)) << error;
  EXPECT_EQ(received, 107);
  EXPECT_EQ(in.Bytes, command.Bytes);

  const TChatDatagram message = MakeMessage(dtPublicMsg, {"Alice", 1, 255, false, false, {}}, "0123456789", false);
  ASSERT_TRUE(transport.SendDatagram(message, error)) << error;
  ASSERT_TRUE(WaitReadable(transport));
  ASSERT_TRUE(transport.ReceiveDatagram(in, error, &received)) << error;
  EXPECT_EQ(received, 117);
  EXPECT_EQ(GetText(in), QByteArray("0123456789"));
  EXPECT_FALSE(HasDatagram(transport));
}

TEST(UdpTransport, OddSizedDatagramsAreReadSafely) {
  TUdpTransport transport;
  int error = 0;
  ASSERT_TRUE(OpenLoopback(transport, error)) << error;
  const uint16_t wire = TUdpTransport::WirePort(transport.GetRunPort());
  TChatDatagram in;

  // Too long: a receive error, and the datagram is gone.
  ASSERT_TRUE(SendRaw(wire, QByteArray(600, 'x')));
  ASSERT_TRUE(WaitReadable(transport));
  EXPECT_FALSE(transport.ReceiveDatagram(in, error));
  EXPECT_EQ(error, EMSGSIZE);

  // One byte: a valid roll-call request with a zero tail.
  ASSERT_TRUE(SendRaw(wire, QByteArray("\x08")));
  ASSERT_TRUE(WaitReadable(transport));
  ASSERT_TRUE(transport.ReceiveDatagram(in, error));
  EXPECT_EQ(GetMsgType(in), dtQueryUpdate);
  EXPECT_TRUE(GetNic(in).isEmpty());

  // A text length that claims more than arrived is cut to what arrived.
  QByteArray liar(110, '\0');
  liar[DatagramField::TextLen] = static_cast<char>(200);
  liar[107] = 'a';
  liar[108] = 'b';
  liar[109] = 'c';
  ASSERT_TRUE(SendRaw(wire, liar));
  ASSERT_TRUE(WaitReadable(transport));
  ASSERT_TRUE(transport.ReceiveDatagram(in, error));
  EXPECT_EQ(GetText(in), QByteArray("abc"));

  // Nothing waiting: the read returns at once instead of blocking.
  EXPECT_FALSE(transport.ReceiveDatagram(in, error));
  EXPECT_EQ(error, EAGAIN);
}
