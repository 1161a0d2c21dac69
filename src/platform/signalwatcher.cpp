// SPDX-License-Identifier: GPL-3.0-or-later
#include "signalwatcher.h"

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

int Pipe[2] = {-1, -1};

extern "C" void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(Pipe[1], &byte, 1);
}

} // namespace

TSignalWatcher::TSignalWatcher(QObject *parent) : QObject(parent) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Pipe) != 0)
    return;
  ::fcntl(Pipe[1], F_SETFL, O_NONBLOCK);
  struct sigaction action = {};
  action.sa_handler = ::OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP})
    ::sigaction(signal, &action, nullptr);
  Notifier = std::make_unique<QSocketNotifier>(Pipe[0], QSocketNotifier::Read);
  connect(Notifier.get(), &QSocketNotifier::activated, this, [this] {
    char bytes[16];
    [[maybe_unused]] const auto read = ::read(Pipe[0], bytes, sizeof bytes);
    Q_EMIT EndRequested();
  });
}

TSignalWatcher::~TSignalWatcher() {
  Notifier.reset();
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP})
    ::sigaction(signal, &fallback, nullptr);
  for (int &fd : Pipe) {
    if (fd >= 0)
      ::close(std::exchange(fd, -1));
  }
}
