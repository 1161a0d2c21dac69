// SPDX-License-Identifier: GPL-3.0-or-later
#include "loopback.h"
#include "netinterfaces.h"

#include "qtgtest.h"
#include <algorithm>
#include <cerrno>
#include <span>
#include <vector>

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

TEST(UdpTransport, ChoosesTheDestinationsFromTheSetting) {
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
    QStringList destinations;
  };
  const Case cases[] = {
      {QString(), none, u"255.255.255.255"_s, {u"255.255.255.255"_s}},
      {u"   "_s, lan, u"192.168.1.255"_s, {u"192.168.1.255"_s}},
      {u" , "_s, lan, u"192.168.1.255"_s, {u"192.168.1.255"_s}},
      {u" 10.0.0.255 "_s, lan, u" 10.0.0.255 "_s, {u"10.0.0.255"_s}},
      {u"300.1.1.1"_s, lan, u"300.1.1.1"_s, {u"255.255.255.255"_s}},
      // Several: commas, blanks or both between them, in the setting's order.
      {u"10.1.0.255, 10.2.0.255"_s, lan, u"10.1.0.255, 10.2.0.255"_s, {u"10.1.0.255"_s, u"10.2.0.255"_s}},
      {u"10.2.0.255 10.1.0.255"_s, lan, u"10.2.0.255 10.1.0.255"_s, {u"10.2.0.255"_s, u"10.1.0.255"_s}},
      {u"10.1.0.255,,300.1.1.1\t"_s, lan, u"10.1.0.255,,300.1.1.1\t"_s, {u"10.1.0.255"_s, u"255.255.255.255"_s}},
  };
  for (const Case &c : cases) {
    QString setting = c.setting;
    QStringList destinations;
    for (const uint32_t address : ChooseDestinations(setting, c.adapters))
      destinations << DottedAddress(address);
    EXPECT_EQ(setting, c.storedAfter);
    EXPECT_EQ(destinations, c.destinations) << c.setting.toStdString();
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

TEST(UdpTransport, APortHeldByAProgramThatDoesNotShareFails) {
  const uint16_t wire = FreeWirePort();
  const TUnsharedPort other(wire);
  ASSERT_TRUE(other.IsHeld());
  TUdpTransport transport;
  transport.SetRunPort(RunPortFor(wire));
  int error = 0;
  EXPECT_FALSE(transport.OpenSocket(error));
  EXPECT_EQ(error, EADDRINUSE);
  EXPECT_FALSE(transport.IsOpen());
}

// Copies on one machine share the port. Each gets every broadcast, and a
// datagram sent to the machine's own address, which the system gives to
// one of them only, reaches each through the copy that got it.
TEST(UdpTransport, CopiesOnOneMachineEachGetEveryDatagram) {
  TUdpTransport copies[3];
  int error = 0;
  ASSERT_TRUE(OpenLoopback(copies[0], error)) << error;
  const uint16_t wire = TUdpTransport::WirePort(copies[0].GetRunPort());
  for (TUdpTransport &copy : std::span(copies).subspan(1)) {
    copy.SetRunPort(copies[0].GetRunPort());
    ASSERT_TRUE(copy.OpenSocket(error)) << error;
  }
  const TChatDatagram broadcast = MakeMessage(dtPublicMsg, {"Ann", 1, 255, false, false, {}}, "to all", false);
  const TChatDatagram alone = MakeMessage(dtPublicMsg, {"Ann", 1, 255, false, false, {}}, "to the host", false);
  ASSERT_TRUE(SendRaw(wire, broadcast, htonl(0x7FFFFFFF))); // 127.255.255.255
  ASSERT_TRUE(SendRaw(wire, alone, htonl(INADDR_LOOPBACK)));
  // Each copy reads what it has; the one the system chose passes the
  // second on, and then all of them read it (bounded: 50 rounds of at most
  // 5 s).
  std::vector<QByteArray> texts[3];
  for (int round = 0; round < 50; ++round) {
    pollfd waits[3];
    for (size_t i = 0; i < 3; ++i)
      waits[i] = {copies[i].SocketHandle(), POLLIN, 0};
    if (::poll(waits, 3, 5000) <= 0)
      break;
    for (size_t i = 0; i < 3; ++i) {
      std::vector<TReceivedDatagram> batch;
      uint32_t drops = 0;
      if (waits[i].revents & POLLIN)
        copies[i].ReceiveBatch(batch, 64, error, drops);
      for (const TReceivedDatagram &r : batch)
        texts[i].push_back(GetText(r.Datagram));
    }
    if (std::all_of(std::begin(texts), std::end(texts), [](const auto &t) { return t.size() >= 2; }))
      break;
  }
  for (const auto &t : texts)
    EXPECT_EQ(t, (std::vector<QByteArray>{"to all", "to the host"}));
  for (const TUdpTransport &copy : copies)
    EXPECT_FALSE(HasDatagram(copy));
}

// Every datagram goes to each destination; one that fails while another
// works is told once, and again only after it worked in between.
TEST(UdpTransport, SendsToEachDestinationAndTellsAFailingOneOnce) {
  TUdpTransport transport;
  int error = 0;
  ASSERT_TRUE(OpenLoopback(transport, error)) << error;
  const uint32_t loopback = htonl(INADDR_LOOPBACK);
  const uint32_t unreachable = htonl(0x0A630001); // 10.99.0.1: no such network here, never routed
  transport.SetDestinations({loopback, loopback, unreachable});
  EXPECT_EQ(transport.Destinations().size(), 2u); // the repeat is sent to once
  std::vector<std::pair<QString, int>> failed;
  QObject::connect(&transport, &TUdpTransport::DestinationFailed,
                   [&](quint32 address, int e) { failed.emplace_back(DottedAddress(address), e); });
  const TChatDatagram d = MakeCommand(dtEnter, QByteArrayView("Ann"), 0);
  EXPECT_TRUE(transport.SendDatagram(d, error));
  EXPECT_TRUE(transport.SendDatagram(d, error));
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].first, u"10.99.0.1"_s);
  EXPECT_EQ(failed[0].second, ENETUNREACH);
  // Both heard on loopback, each once.
  int heard = 0;
  for (int i = 0; i < 50 && heard < 2 && WaitReadable(transport); ++i) {
    std::vector<TReceivedDatagram> batch;
    uint32_t drops = 0;
    heard += transport.ReceiveBatch(batch, 64, error, drops);
  }
  EXPECT_EQ(heard, 2);
  // With every destination failing, the send fails as it always did.
  transport.SetDestinations({unreachable});
  EXPECT_FALSE(transport.SendDatagram(d, error));
  EXPECT_EQ(error, ENETUNREACH);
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
  EXPECT_TRUE(GetNick(in).isEmpty());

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
