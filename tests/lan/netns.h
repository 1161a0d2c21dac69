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
  ~TLanSandbox();
  TLanSandbox(const TLanSandbox &) = delete;
  TLanSandbox &operator=(const TLanSandbox &) = delete;

  bool Ready() const { return Error.isEmpty(); }
  const QString &WhyNot() const { return Error; }
  QString HostAddress(int host) const;
  QString Broadcast() const { return QStringLiteral("10.77.0.255"); }
  // The name of a host's namespace (under /run/netns).
  QString NamespaceOf(int host) const { return Prefix + QStringLiteral("h%1").arg(host); }
  // The HOME of a host's programs.
  QString Home(int host) const;

  // Starts a program inside a host's namespace with a HOME and TMPDIR of
  // that host's own; the process ends with the sandbox.
  QProcess &Start(int host, const QString &program, const QStringList &arguments);

private:
  bool Run(const QStringList &arguments);
  QString Namespace(const QString &suffix) const;

  QString Prefix;
  QStringList Created;
  QString Error;
  QString Homes;
  std::vector<std::unique_ptr<QProcess>> Processes;
};
