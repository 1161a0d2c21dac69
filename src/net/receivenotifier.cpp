// SPDX-License-Identifier: GPL-3.0-or-later
#include "receivenotifier.h"

#include <cerrno>
#include <chrono>
#include <span>

namespace {
constexpr int BatchSize = 64;
constexpr int GatherMs = 2;
} // namespace

TReceiveNotifier::TReceiveNotifier(TUdpTransport &transport, THandler handler, QObject *parent)
    : QObject(parent), Transport(transport), Handler(std::move(handler)) {
  connect(&Transport, &TUdpTransport::SocketChanged, this, &TReceiveNotifier::SocketChanged);
  NextSlice.setSingleShot(true);
  NextSlice.setTimerType(Qt::PreciseTimer);
  connect(&NextSlice, &QTimer::timeout, this, &TReceiveNotifier::Slice);
}

TReceiveNotifier::~TReceiveNotifier() {
  disconnect(&Transport, nullptr, this, nullptr);
  StopReading();
}

void TReceiveNotifier::Resume() {
  if (Terminated || Resumed)
    return;
  Resumed = true;
  if (Transport.IsOpen())
    StartReading(Transport.SocketHandle());
}

void TReceiveNotifier::Terminate() {
  Terminated = true;
  StopReading();
  const std::lock_guard guard(Lock);
  Queue.clear();
}

void TReceiveNotifier::Finish(int ms) {
  StopReading(); // from here on the queue and the filter are this thread's alone
  QElapsedTimer clock;
  clock.start();
  if (Resumed && !Terminated && Transport.IsOpen()) {
    std::vector<TReceivedDatagram> batch;
    uint32_t drops = 0;
    int error = 0;
    while (clock.elapsed() < ms) {
      batch.clear();
      if (Transport.ReceiveBatch(batch, BatchSize, error, drops, true) <= 0)
        break;
      DropRepeats(batch);
      const std::lock_guard guard(Lock);
      for (TReceivedDatagram &r : batch)
        Queue.push_back(std::move(r));
    }
  }
  // Not from inside a handler (a modal loop it runs): the handler is never
  // re-entered.
  if (Resumed && !Terminated && !Running && Handler)
    HandleQueued(clock, ms);
  Terminate();
}

void TReceiveNotifier::HandleQueued(const QElapsedTimer &clock, qint64 ms) {
  Running = true;
  Q_EMIT SliceBegan();
  TReceivedDatagram item;
  for (;;) {
    {
      const std::lock_guard guard(Lock);
      if (Queue.empty())
        break;
      item = std::move(Queue.front());
      Queue.pop_front();
    }
    Handler(item);
    if (Terminated || clock.elapsed() >= ms)
      break;
  }
  Q_EMIT SliceEnded();
  Running = false;
}

bool TReceiveNotifier::IsWatching() const { return Reader.joinable(); }

size_t TReceiveNotifier::Queued() {
  const std::lock_guard guard(Lock);
  return Queue.size();
}

void TReceiveNotifier::SocketChanged(int handle) {
  // Told before the socket closes: the reader lets go of it first.
  StopReading();
  if (handle >= 0 && Resumed && !Terminated)
    StartReading(handle);
}

void TReceiveNotifier::StartReading(int handle) {
  StopReading();
  Waiter = std::make_unique<TReadWaiter>();
  if (!Waiter->IsValid())
    return;
  Reader = std::thread([this, handle, waiter = Waiter.get()] { ReadLoop(handle, *waiter); });
}

void TReceiveNotifier::StopReading() {
  if (!Reader.joinable())
    return;
  Waiter->Wake();
  Reader.join();
  Waiter.reset();
}

void TReceiveNotifier::DropRepeats(std::vector<TReceivedDatagram> &batch) {
  const int64_t now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
  std::erase_if(batch, [&](const TReceivedDatagram &r) {
    return r.Error == 0 &&
           Repeats.IsRepeat(r.From, r.FromPort, std::span(r.Datagram.Bytes.data(), static_cast<size_t>(r.Length)), now);
  });
}

void TReceiveNotifier::ReadLoop(int handle, const TReadWaiter &waiter) {
  std::vector<TReceivedDatagram> batch;
  batch.reserve(BatchSize);
  uint32_t drops = 0;
  for (;;) {
    if (waiter.WaitReadable(handle) != TReadWaiter::TResult::Readable)
      return;
    // Everything queued, then back to sleep.
    bool read = false;
    for (;;) {
      batch.clear();
      int error = 0;
      const int n = Transport.ReceiveBatch(batch, BatchSize, error, drops);
      if (n == 0 && (error == EAGAIN || error == EWOULDBLOCK)) {
        // Drained: a loss is told once the main thread has caught up.
        bool post = false;
        {
          const std::lock_guard guard(Lock);
          Idle = true;
          post = Lost != 0 && !Posted;
          Posted = Posted || post;
        }
        if (post)
          WakeMainThread();
        break;
      }
      if (n == 0)
        batch.push_back({{}, error});
      DropRepeats(batch);
      bool post = false;
      {
        const std::lock_guard guard(Lock);
        Idle = false;
        for (TReceivedDatagram &r : batch) {
          if (Queue.size() < QueueLimit)
            Queue.push_back(std::move(r));
          else
            ++Lost;
        }
        Lost += drops - SystemDrops; // the counter only grows (and wraps)
        SystemDrops = drops;
        post = !Posted;
        Posted = true;
      }
      if (post)
        WakeMainThread();
      if (n == 0)
        break; // a failed read: wait for the socket again
      read = true;
    }
    // While datagrams flow, a short rest lets the next ones gather, so
    // that a steady stream wakes this thread a few hundred times a second
    // rather than once a datagram; the system's buffer holds them meanwhile.
    // Only after a read: an idle socket is waited for without end.
    if (read && waiter.Rest(GatherMs))
      return;
  }
}

void TReceiveNotifier::WakeMainThread() {
  // By name: Qt builds the call inside its own queue, so the reading thread
  // writes nothing the main thread reads but what Lock guards. (A functor
  // would be built here and read there, ordered only by Qt's queue, which
  // ThreadSanitizer cannot see into.)
  QMetaObject::invokeMethod(this, "Slice", Qt::QueuedConnection);
}

void TReceiveNotifier::Slice() {
  // Until a slice begins, the reader need not tell again (every wake-up of
  // a thread costs): within a handler (a modal loop it runs), the running
  // slice goes on with what came once the handler returns; otherwise a
  // slice is due soon.
  if (Running || Terminated || !Resumed || NextSlice.isActive())
    return;
  if (!Behind && LastSlice.isValid() && LastSlice.elapsed() < SliceGapMs) {
    NextSlice.start(static_cast<int>(SliceGapMs - LastSlice.elapsed()));
    return;
  }
  {
    const std::lock_guard guard(Lock);
    Posted = false;
  }
  LastSlice.start();
  QElapsedTimer clock;
  clock.start();
  HandleQueued(clock, SliceMs);
  if (Terminated)
    return;
  bool more = false;
  uint64_t lost = 0;
  {
    const std::lock_guard guard(Lock);
    more = !Queue.empty();
    if (!more)
      Posted = false; // caught up: the reader tells of what comes next
    if (!more && Idle) {
      lost = Lost;
      Lost = 0;
    }
  }
  Behind = more;
  if (more)
    NextSlice.start(0); // behind: right after the event loop's turn
  else if (lost != 0)
    Q_EMIT DatagramsLost(lost);
}
