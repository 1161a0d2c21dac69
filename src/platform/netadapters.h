// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// One IPv4 adapter as the system reports it. Addresses are in network order.
struct TRawNetInterface {
  bool IsUp = false;
  bool IsLoopback = false;
  bool IsPointToPoint = false;
  uint32_t Address = 0;
  uint32_t Netmask = 0;
};

// The IPv4 adapters of this machine in the order the system lists them;
// nullopt when the query fails.
std::optional<std::vector<TRawNetInterface>> QuerySystemAdapters();

// Dotted text of an address in network order.
QString DottedAddress(uint32_t address);
// Parses dotted text the way the system's address parser does; text that
// does not parse gives 255.255.255.255, as it did for the peers we talk to.
uint32_t ParseDottedAddress(const QString &text);
// The addresses of a list such as the `broadcast_ip` setting holds: one or
// several, separated by commas or blanks; as written, empty ones left out.
QStringList AddressListEntries(const QString &list);
