// SPDX-License-Identifier: GPL-3.0-or-later
#include "readwaiter.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

// Waits in poll on the caller's descriptor together with an eventfd that Wake writes to. Nothing
// here reads the eventfd back, so one Wake ends the current wait and later ones too.
TReadWaiter::TReadWaiter() : WakeHandle(::eventfd(0, EFD_CLOEXEC)) {}

TReadWaiter::~TReadWaiter() {
  if (WakeHandle >= 0)
    ::close(WakeHandle);
}

TReadWaiter::TResult TReadWaiter::WaitReadable(int handle) const {
  for (;;) {
    pollfd watch[2]{{handle, POLLIN, 0}, {WakeHandle, POLLIN, 0}};
    if (::poll(watch, 2, -1) < 0) {
      if (errno == EINTR)
        continue;
      return TResult::Failed;
    }
    // Looked at first, so a wake-up wins when the descriptor is ready as well.
    if (watch[1].revents != 0)
      return TResult::Woken;
    if (watch[0].revents != 0)
      return TResult::Readable;
  }
}

bool TReadWaiter::Rest(int ms) const {
  pollfd stop{WakeHandle, POLLIN, 0};
  return ::poll(&stop, 1, ms) > 0;
}

void TReadWaiter::Wake() {
  const uint64_t one = 1;
  while (::write(WakeHandle, &one, sizeof one) < 0 && errno == EINTR) {
  }
}
