// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "netadapters.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TNetInterfaceInfoList;

class TNetInterfaceInfo {
public:
  TNetInterfaceInfo(TNetInterfaceInfoList &owner, const TRawNetInterface &raw);

  TNetInterfaceInfoList &Owner;
  bool IsUp;
  uint32_t Address;
  uint32_t Netmask;
  uint32_t Broadcast; // Address OR NOT Netmask; the platform's own value is not used
  bool IsLoopback;
  bool IsPointToPoint;
};

// The machine's IPv4 adapters in the order the platform lists them.
class TNetInterfaceInfoList {
public:
  // Where the list comes from; nullopt when the query fails.
  using TSource = std::function<std::optional<std::vector<TRawNetInterface>>()>;

  TNetInterfaceInfoList();
  explicit TNetInterfaceInfoList(TSource source);
  virtual ~TNetInterfaceInfoList();
  TNetInterfaceInfoList(const TNetInterfaceInfoList &) = delete;
  TNetInterfaceInfoList &operator=(const TNetInterfaceInfoList &) = delete;

  void Refresh();
  // Refresh, without the adapters that are down and the loopback adapter.
  void RefreshUsable();
  void Clear();

  int Count() const { return static_cast<int>(Entries.size()); }
  TNetInterfaceInfo &Items(int index) const { return *Entries.at(static_cast<size_t>(index)); }
  int IndexOf(const TNetInterfaceInfo &entry) const;
  TNetInterfaceInfo *FindByBroadcast(const QString &text) const;
  QString DescribeAdapter(const TNetInterfaceInfo &entry) const;
  // The same in another language: `numbered` names the adapter with its
  // number ("Adapter #2"), `broadcast` stands before the broadcast address.
  QString DescribeAdapter(const TNetInterfaceInfo &entry, const QString &numbered, const QString &broadcast) const;

  // The interfaces of this machine.
  static std::optional<std::vector<TRawNetInterface>> QuerySystem() { return QuerySystemAdapters(); }

private:
  TSource Source;
  std::vector<std::unique_ptr<TNetInterfaceInfo>> Entries;
};

// The program's one list of usable adapters.
class TAvailableNetInterfaces : public TNetInterfaceInfoList {
public:
  using TNetInterfaceInfoList::TNetInterfaceInfoList;
};
