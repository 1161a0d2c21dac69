// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Lets one thread sleep until a descriptor has something to read, and any
// other thread wake it (to stop it). Once woken it stays woken.
class TReadWaiter {
public:
  TReadWaiter();
  ~TReadWaiter();
  TReadWaiter(const TReadWaiter &) = delete;
  TReadWaiter &operator=(const TReadWaiter &) = delete;

  // False when the system gave no wake-up channel; nothing waits then.
  bool IsValid() const { return WakeHandle >= 0; }

  enum class TResult { Readable, Woken, Failed };
  // Sleeps until `handle` is readable or Wake is called, without end.
  TResult WaitReadable(int handle) const;
  // Sleeps `ms` milliseconds; true when woken meanwhile (or before).
  bool Rest(int ms) const;
  void Wake();

private:
  int WakeHandle = -1;
};
