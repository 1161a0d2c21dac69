// SPDX-License-Identifier: GPL-3.0-or-later
#include "netinterfaces.h"

using namespace Qt::StringLiterals;

// Keeps the machine's IPv4 adapters as a list of owned entries, built from the raw records a
// replaceable source function returns. Nothing is queried until a refresh, which empties the list
// and builds new entries, so pointers and references taken earlier no longer hold. Lookups and
// descriptions work on what the last refresh left.
TNetInterfaceInfo::TNetInterfaceInfo(TNetInterfaceInfoList &owner, const TRawNetInterface &raw)
    : Owner(owner), IsUp(raw.IsUp), Address(raw.Address), Netmask(raw.Netmask), Broadcast(raw.Address | ~raw.Netmask),
      IsLoopback(raw.IsLoopback), IsPointToPoint(raw.IsPointToPoint) {}

TNetInterfaceInfoList::TNetInterfaceInfoList() : Source(&TNetInterfaceInfoList::QuerySystem) {}

TNetInterfaceInfoList::TNetInterfaceInfoList(TSource source) : Source(std::move(source)) {}

TNetInterfaceInfoList::~TNetInterfaceInfoList() = default;

void TNetInterfaceInfoList::Clear() { Entries.clear(); }

void TNetInterfaceInfoList::Refresh() {
  Clear();
  const auto raw = Source ? Source() : std::nullopt;
  // A failed query leaves the list empty, just like a machine without adapters.
  if (!raw)
    return;
  for (const TRawNetInterface &r : *raw)
    Entries.push_back(std::make_unique<TNetInterfaceInfo>(*this, r));
}

void TNetInterfaceInfoList::RefreshUsable() {
  Refresh();
  // From the end down, so that an erase shifts only entries already looked at.
  for (auto i = static_cast<int>(Entries.size()) - 1; i >= 0; --i) {
    const TNetInterfaceInfo &e = *Entries[static_cast<size_t>(i)];
    if (!e.IsUp || e.IsLoopback)
      Entries.erase(Entries.begin() + i);
  }
}

int TNetInterfaceInfoList::IndexOf(const TNetInterfaceInfo &entry) const {
  for (size_t i = 0; i < Entries.size(); ++i) {
    if (Entries[i].get() == &entry)
      return static_cast<int>(i);
  }
  return -1;
}

TNetInterfaceInfo *TNetInterfaceInfoList::FindByBroadcast(const QString &text) const {
  if (Entries.empty())
    return nullptr;
  const uint32_t wanted = ParseDottedAddress(text);
  for (const auto &e : Entries) {
    if (e->Broadcast == wanted)
      return e.get();
  }
  // No match still gives an adapter, the first one; null means the list is empty.
  return Entries.front().get();
}

QString TNetInterfaceInfoList::DescribeAdapter(const TNetInterfaceInfo &entry) const {
  // Numbers count from 1; an entry not in this list has index -1 and reads "Adapter #0".
  return DescribeAdapter(entry, u"Adapter #%1"_s.arg(IndexOf(entry) + 1), u"Broadcast:"_s);
}

QString TNetInterfaceInfoList::DescribeAdapter(const TNetInterfaceInfo &entry, const QString &numbered,
                                               const QString &broadcast) const {
  return numbered + u" ("_s + DottedAddress(entry.Address) + u" / "_s + DottedAddress(entry.Netmask) + u") "_s +
         broadcast + u' ' + DottedAddress(entry.Broadcast);
}
