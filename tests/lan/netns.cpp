// SPDX-License-Identifier: GPL-3.0-or-later
#include "netns.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <unistd.h>

using namespace Qt::StringLiterals;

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
    if (!Run({u"-n"_s, bridge, u"link"_s, u"add"_s, port, u"type"_s, u"veth"_s, u"peer"_s, u"name"_s, u"eth0"_s,
              u"netns"_s, host}) ||
        !Run({u"-n"_s, bridge, u"link"_s, u"set"_s, port, u"master"_s, u"br0"_s, u"up"_s}) ||
        !Run({u"-n"_s, host, u"addr"_s, u"add"_s, HostAddress(i) + u"/24"_s, u"dev"_s, u"eth0"_s}) ||
        !Run({u"-n"_s, host, u"link"_s, u"set"_s, u"eth0"_s, u"up"_s}) ||
        !Run({u"-n"_s, host, u"link"_s, u"set"_s, u"lo"_s, u"up"_s}))
      return;
  }
  QTemporaryDir homes;
  homes.setAutoRemove(false);
  Homes = homes.path();
}

TLanSandbox::~TLanSandbox() {
  for (auto &p : Processes) {
    if (p->state() != QProcess::NotRunning) {
      p->kill();
      p->waitForFinished(5000);
    }
  }
  Processes.clear();
  for (auto it = Created.crbegin(); it != Created.crend(); ++it)
    Run({u"netns"_s, u"del"_s, *it});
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
    if (ip.error() == QProcess::FailedToStart)
      Error = u"the ip command is missing"_s;
    return false;
  }
  return true;
}

QString TLanSandbox::Home(int host) const { return Homes + u"/h%1"_s.arg(host); }

QProcess &TLanSandbox::Start(int host, const QString &program, const QStringList &arguments) {
  auto process = std::make_unique<QProcess>();
  const QString home = Home(host);
  QDir().mkpath(home + u"/tmp"_s);
  QDir().mkpath(home + u"/run"_s);
  QFile::setPermissions(home + u"/run"_s, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(u"HOME"_s, home);
  env.insert(u"TMPDIR"_s, home + u"/tmp"_s);
  env.insert(u"XDG_CONFIG_HOME"_s, home + u"/.config"_s);
  env.insert(u"XDG_DATA_HOME"_s, home + u"/.local/share"_s);
  env.insert(u"XDG_RUNTIME_DIR"_s, home + u"/run"_s); // owner only, as a session's is
  env.insert(u"LC_ALL"_s, u"C.UTF-8"_s);              // the same date and time formats on every host
  process->setProcessEnvironment(env);
  process->start(u"ip"_s, QStringList{u"netns"_s, u"exec"_s, Namespace(u"h%1"_s.arg(host)), program} + arguments);
  Processes.push_back(std::move(process));
  return *Processes.back();
}
