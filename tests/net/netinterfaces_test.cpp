// SPDX-License-Identifier: GPL-3.0-or-later
#include "netinterfaces.h"

#include "qtgtest.h"
#include <algorithm>
#include <arpa/inet.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

uint32_t Ip(const char *text) { return inet_addr(text); }

TRawNetInterface Adapter(const char *address, const char *mask, bool up = true, bool loopback = false,
                         bool pointToPoint = false) {
  return {up, loopback, pointToPoint, Ip(address), Ip(mask)};
}

TNetInterfaceInfoList::TSource Fixed(std::vector<TRawNetInterface> list) {
  return [list] { return std::optional(list); };
}

} // namespace

TEST(NetInterfaces, BroadcastIsAddressOrNotMask) {
  const std::tuple<const char *, const char *, const char *> cases[] = {
      {"192.168.1.20", "255.255.255.0", "192.168.1.255"},
      {"192.168.1.20", "255.255.0.0", "192.168.255.255"},
      {"10.1.2.3", "0.0.0.0", "255.255.255.255"},
      {"10.1.2.3", "255.255.255.255", "10.1.2.3"},
  };
  for (const auto &[address, mask, broadcast] : cases) {
    TNetInterfaceInfoList list(Fixed({Adapter(address, mask)}));
    list.Refresh();
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(DottedAddress(list.Items(0).Broadcast), QString::fromLatin1(broadcast)) << address << mask;
  }
}

TEST(NetInterfaces, UsableDropsLoopbackAndDownAdapters) {
  TNetInterfaceInfoList list(Fixed({
      Adapter("127.0.0.1", "255.0.0.0", true, true),
      Adapter("192.168.1.20", "255.255.255.0", false),
      Adapter("10.8.0.2", "255.255.255.255", true, false, true),
      Adapter("192.168.2.7", "255.255.255.0"),
  }));
  list.Refresh();
  EXPECT_EQ(list.Count(), 4);
  list.RefreshUsable();
  ASSERT_EQ(list.Count(), 2);
  EXPECT_TRUE(list.Items(0).IsPointToPoint);
  EXPECT_EQ(list.DescribeAdapter(list.Items(0)), u"Adapter #1 (10.8.0.2 / 255.255.255.255) Broadcast: 10.8.0.2"_s);
  EXPECT_EQ(list.DescribeAdapter(list.Items(1)),
            u"Adapter #2 (192.168.2.7 / 255.255.255.0) Broadcast: 192.168.2.255"_s);
  EXPECT_EQ(list.IndexOf(list.Items(1)), 1);
  EXPECT_EQ(&list.Items(1).Owner, &list);
}

TEST(NetInterfaces, FindByBroadcastFallsBackToTheFirst) {
  TNetInterfaceInfoList list(Fixed({Adapter("192.168.1.20", "255.255.255.0"), Adapter("10.0.0.5", "255.0.0.0")}));
  list.Refresh();
  EXPECT_EQ(list.FindByBroadcast(u"10.255.255.255"_s), &list.Items(1));
  EXPECT_EQ(list.FindByBroadcast(u"10.0.0.255"_s), &list.Items(0));
  EXPECT_EQ(list.FindByBroadcast(u"not an address"_s), &list.Items(0));

  TNetInterfaceInfoList empty(Fixed({}));
  empty.Refresh();
  EXPECT_EQ(empty.FindByBroadcast(u"10.255.255.255"_s), nullptr);
}

TEST(NetInterfaces, AFailedQueryLeavesTheListEmpty) {
  bool fail = false;
  TNetInterfaceInfoList list([&]() -> std::optional<std::vector<TRawNetInterface>> {
    if (fail)
      return std::nullopt;
    return std::vector{Adapter("192.168.1.20", "255.255.255.0")};
  });
  list.RefreshUsable();
  EXPECT_EQ(list.Count(), 1);
  fail = true;
  list.RefreshUsable();
  EXPECT_EQ(list.Count(), 0);
}

TEST(NetInterfaces, ThisMachineListsItsLoopbackAdapter) {
  const auto raw = TNetInterfaceInfoList::QuerySystem();
  ASSERT_TRUE(raw.has_value());
  const bool hasLoopback = std::any_of(
      raw->begin(), raw->end(), [](const TRawNetInterface &r) { return r.IsLoopback && r.Address == Ip("127.0.0.1"); });
  EXPECT_TRUE(hasLoopback);
}

TEST(NetInterfaces, ParsesDottedText) {
  EXPECT_EQ(ParseDottedAddress(u"10.0.0.255"_s), Ip("10.0.0.255"));
  EXPECT_EQ(ParseDottedAddress(u"300.1.1.1"_s), 0xFFFFFFFFu);
  EXPECT_EQ(ParseDottedAddress(u"hello"_s), 0xFFFFFFFFu);
  EXPECT_EQ(ParseDottedAddress(QString()), 0xFFFFFFFFu);
}
