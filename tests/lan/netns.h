// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// A simulated LAN: one network namespace per host, all joined by a bridge
// that lives in a namespace of its own. Host i has 10.77.0.<i+1>/24 on its
// eth0. Every namespace carries this process's id in its name and is
// removed when the object goes, whatever the test did.
class TLanSandbox {
public:
  explicit TLanSandbox(int hosts);
  // Two subnets joined by a router that forwards datagrams between them
  // but never a broadcast: host 0 is 10.1.0.2/24, host 2 is 10.2.0.2/24,
  // and host 1, the router, has 10.1.0.1 and 10.2.0.1. No bridge.
  struct TTwoSubnets {};
  explicit TLanSandbox(TTwoSubnets);
  ~TLanSandbox();
  TLanSandbox(const TLanSandbox &) = delete;
  TLanSandbox &operator=(const TLanSandbox &) = delete;

  bool Ready() const { return Error.isEmpty(); }
  const QString &WhyNot() const { return Error; }
  QString HostAddress(int host) const;
  QString Broadcast() const { return QStringLiteral("10.77.0.255"); }
  // The name of a host's namespace (under /run/netns).
  QString NamespaceOf(int host) const { return Prefix + QStringLiteral("h%1").arg(host); }
  // The HOME of a host's programs; user 1, 2, ... are other users there.
  QString Home(int host, int user = 0) const;

  // Starts a program inside a host's namespace with a HOME and TMPDIR of
  // that host's (and user's) own; the process ends with the sandbox.
  QProcess &Start(int host, const QString &program, const QStringList &arguments, int user = 0);

private:
  bool Run(const QStringList &arguments);
  bool AddHost(const QString &name);
  void MakeHomes();
  QString Namespace(const QString &suffix) const;

  QString Prefix;
  QStringList Created;
  QString Error;
  QString Homes;
  std::vector<std::unique_ptr<QProcess>> Processes;
};
