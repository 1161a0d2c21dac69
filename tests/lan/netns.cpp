// SPDX-License-Identifier: GPL-3.0-or-later
#include "netns.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <unistd.h>

using namespace Qt::StringLiterals;

// Builds a small network out of Linux network namespaces by running the ip command, and starts
// programs inside it. This constructor joins the hosts through a bridge in a namespace of its own;
// the other one puts a router between two subnets. Either stops at the first step that fails, with
// the reason in Error, and makes the home folders last. The namespaces made so far are listed in
// Created, so the destructor also clears up a half-built network. The process id in the prefix
// keeps simultaneous runs apart.
TLanSandbox::TLanSandbox(int hosts) : Prefix(u"qclan%1-"_s.arg(::getpid())) {
  if (::geteuid() != 0) {
    Error = u"network namespaces need root"_s;
    return;
  }
  const QString bridge = Namespace(u"br"_s);
  if (!Run({u"netns"_s, u"add"_s, bridge})) {
    Error = u"cannot create a network namespace (ip netns add failed)"_s + u": "_s + Error;
    return;
  }
  Created.append(bridge);
  if (!Run({u"-n"_s, bridge, u"link"_s, u"add"_s, u"br0"_s, u"type"_s, u"bridge"_s}) ||
      !Run({u"-n"_s, bridge, u"link"_s, u"set"_s, u"br0"_s, u"up"_s}))
    return;
  for (int i = 0; i < hosts; ++i) {
    const QString host = Namespace(u"h%1"_s.arg(i));
    const QString port = u"p%1"_s.arg(i);
    if (!Run({u"netns"_s, u"add"_s, host}))
      return;
    Created.append(host);
    // A veth pair is a cable: one end, p0 for host 0, stays with the bridge, the other appears in
    // the host's namespace as eth0. Each host can have an eth0 because device names are per
    // namespace.
    if (!Run({u"-n"_s, bridge, u"link"_s, u"add"_s, port, u"type"_s, u"veth"_s, u"peer"_s, u"name"_s, u"eth0"_s,
              u"netns"_s, host}) ||
        !Run({u"-n"_s, bridge, u"link"_s, u"set"_s, port, u"master"_s, u"br0"_s, u"up"_s}) ||
        !Run({u"-n"_s, host, u"addr"_s, u"add"_s, HostAddress(i) + u"/24"_s, u"dev"_s, u"eth0"_s}) ||
        !Run({u"-n"_s, host, u"link"_s, u"set"_s, u"eth0"_s, u"up"_s}) ||
        !Run({u"-n"_s, host, u"link"_s, u"set"_s, u"lo"_s, u"up"_s}))
      return;
  }
  MakeHomes();
}

TLanSandbox::TLanSandbox(TTwoSubnets) : Prefix(u"qcrt%1-"_s.arg(::getpid())) {
  if (::geteuid() != 0) {
    Error = u"network namespaces need root"_s;
    return;
  }
  // The router takes the name h1, so Start(1, ...) runs a program on it, while 0 and 2 are the
  // hosts on either side.
  const QString a = Namespace(u"h0"_s), router = Namespace(u"h1"_s), b = Namespace(u"h2"_s);
  if (!AddHost(a) || !AddHost(router) || !AddHost(b))
    return;
  // One cable from each side's host to the router, and a way through it.
  if (!Run({u"-n"_s, a, u"link"_s, u"add"_s, u"eth0"_s, u"type"_s, u"veth"_s, u"peer"_s, u"name"_s, u"eth0"_s,
            u"netns"_s, router}) ||
      !Run({u"-n"_s, b, u"link"_s, u"add"_s, u"eth0"_s, u"type"_s, u"veth"_s, u"peer"_s, u"name"_s, u"eth1"_s,
            u"netns"_s, router}) ||
      !Run({u"-n"_s, a, u"addr"_s, u"add"_s, u"10.1.0.2/24"_s, u"dev"_s, u"eth0"_s}) ||
      !Run({u"-n"_s, b, u"addr"_s, u"add"_s, u"10.2.0.2/24"_s, u"dev"_s, u"eth0"_s}) ||
      !Run({u"-n"_s, router, u"addr"_s, u"add"_s, u"10.1.0.1/24"_s, u"dev"_s, u"eth0"_s}) ||
      !Run({u"-n"_s, router, u"addr"_s, u"add"_s, u"10.2.0.1/24"_s, u"dev"_s, u"eth1"_s}))
    return;
  // The links must be up before the routes below: the kernel refuses a gateway it cannot reach
  // through a running device.
  for (const auto &[host, device] : {std::pair{a, u"eth0"_s}, {b, u"eth0"_s}, {router, u"eth0"_s}, {router, u"eth1"_s}})
    if (!Run({u"-n"_s, host, u"link"_s, u"set"_s, device, u"up"_s}))
      return;
  if (!Run({u"-n"_s, a, u"route"_s, u"add"_s, u"default"_s, u"via"_s, u"10.1.0.1"_s}) ||
      !Run({u"-n"_s, b, u"route"_s, u"add"_s, u"default"_s, u"via"_s, u"10.2.0.1"_s}))
    return;
  // Forwarding on, as on a router; broadcasts are never forwarded by it.
  QProcess sysctl;
  // The setting belongs to the network namespace, so the machine's own forwarding stays as it was.
  sysctl.start(u"ip"_s, {u"netns"_s, u"exec"_s, router, u"sysctl"_s, u"-qw"_s, u"net.ipv4.ip_forward=1"_s});
  if (!sysctl.waitForFinished(10000) || sysctl.exitCode() != 0) {
    Error = u"cannot turn forwarding on in the router's namespace"_s;
    return;
  }
  MakeHomes();
}

bool TLanSandbox::AddHost(const QString &name) {
  if (!Run({u"netns"_s, u"add"_s, name}))
    return false;
  // Noted before loopback is brought up, so that the namespace is deleted even if that step fails.
  Created.append(name);
  return Run({u"-n"_s, name, u"link"_s, u"set"_s, u"lo"_s, u"up"_s});
}

void TLanSandbox::MakeHomes() {
  QTemporaryDir homes;
  // The folder has to outlive this local object; the destructor of the sandbox removes it.
  homes.setAutoRemove(false);
  Homes = homes.path();
}

TLanSandbox::~TLanSandbox() {
  // The programs go first, since a process still running in a namespace keeps it alive after its
  // name is deleted.
  for (auto &p : Processes) {
    if (p->state() != QProcess::NotRunning) {
      p->kill();
      p->waitForFinished(5000);
    }
  }
  Processes.clear();
  for (auto it = Created.crbegin(); it != Created.crend(); ++it)
    Run({u"netns"_s, u"del"_s, *it});
  // Homes is empty when the set-up stopped early, and a QDir of an empty path means the current
  // folder, which would then be removed.
  if (!Homes.isEmpty())
    QDir(Homes).removeRecursively();
}

QString TLanSandbox::Namespace(const QString &suffix) const { return Prefix + suffix; }

QString TLanSandbox::HostAddress(int host) const { return u"10.77.0.%1"_s.arg(host + 1); }

bool TLanSandbox::Run(const QStringList &arguments) {
  QProcess ip;
  ip.start(u"ip"_s, arguments);
  if (!ip.waitForFinished(10000) || ip.exitStatus() != QProcess::NormalExit || ip.exitCode() != 0) {
    Error = u"ip "_s + arguments.join(u' ') + u": "_s + QString::fromLocal8Bit(ip.readAllStandardError()).trimmed();
    // A program that never started leaves nothing on stderr, so this message replaces the one just
    // composed.
    if (ip.error() == QProcess::FailedToStart)
      Error = u"the ip command is missing"_s;
    return false;
  }
  return true;
}

// User 0 of host 1 lives in "h1", user 2 of the same host in "h1u2", so several users can share a
// host's network but not their files.
QString TLanSandbox::Home(int host, int user) const {
  return user == 0 ? Homes + u"/h%1"_s.arg(host) : Homes + u"/h%1u%2"_s.arg(host).arg(user);
}

QProcess &TLanSandbox::Start(int host, const QString &program, const QStringList &arguments, int user) {
  auto process = std::make_unique<QProcess>();
  const QString home = Home(host, user);
  QDir().mkpath(home + u"/tmp"_s);
  QDir().mkpath(home + u"/run"_s);
  QFile::setPermissions(home + u"/run"_s, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // Read anew at each start, so a variable the test sets with qputenv just before the call reaches
  // this program, except those replaced below.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(u"HOME"_s, home);
  env.insert(u"TMPDIR"_s, home + u"/tmp"_s);
  env.insert(u"XDG_CONFIG_HOME"_s, home + u"/.config"_s);
  env.insert(u"XDG_DATA_HOME"_s, home + u"/.local/share"_s);
  env.insert(u"XDG_RUNTIME_DIR"_s, home + u"/run"_s); // owner only, as a session's is
  env.insert(u"LC_ALL"_s, u"C.UTF-8"_s);              // the same date and time formats on every host
  process->setProcessEnvironment(env);
  // "ip netns exec" turns into the program itself, so the process id and any signal sent to it are
  // the program's.
  process->start(u"ip"_s, QStringList{u"netns"_s, u"exec"_s, Namespace(u"h%1"_s.arg(host)), program} + arguments);
  Processes.push_back(std::move(process));
  // The sandbox owns the process. The reference stays good while further ones are started, as the
  // list holds pointers, and ends with the sandbox.
  return *Processes.back();
}
