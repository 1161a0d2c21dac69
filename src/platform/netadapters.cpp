// SPDX-License-Identifier: GPL-3.0-or-later
#include "netadapters.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

QString DottedAddress(uint32_t address) {
  in_addr a{};
  a.s_addr = address;
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &a, text, sizeof text);
  return QString::fromLatin1(text);
}

uint32_t ParseDottedAddress(const QString &text) {
  in_addr a{};
  if (inet_aton(text.toLatin1().constData(), &a) == 0)
    return INADDR_NONE;
  return a.s_addr;
}

QStringList AddressListEntries(const QString &list) {
  // Commas and white space (ASCII) separate; a plain loop, as the start
  // would otherwise compile a pattern for it.
  QStringList entries;
  qsizetype begin = 0;
  for (qsizetype i = 0; i <= list.size(); ++i) {
    const bool separator = i == list.size() || QStringView(u",\t\n\v\f\r ").contains(list[i]);
    if (!separator)
      continue;
    if (i > begin)
      entries.append(list.mid(begin, i - begin));
    begin = i + 1;
  }
  return entries;
}

std::optional<std::vector<TRawNetInterface>> QuerySystemAdapters() {
  ifaddrs *list = nullptr;
  if (getifaddrs(&list) != 0)
    return std::nullopt;
  std::vector<TRawNetInterface> result;
  for (const ifaddrs *i = list; i; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET)
      continue;
    TRawNetInterface r;
    r.IsUp = (i->ifa_flags & IFF_UP) != 0;
    r.IsLoopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
    r.IsPointToPoint = (i->ifa_flags & IFF_POINTOPOINT) != 0;
    r.Address = reinterpret_cast<const sockaddr_in *>(i->ifa_addr)->sin_addr.s_addr;
    r.Netmask = i->ifa_netmask ? reinterpret_cast<const sockaddr_in *>(i->ifa_netmask)->sin_addr.s_addr : 0;
    result.push_back(r);
  }
  freeifaddrs(list);
  return result;
}
