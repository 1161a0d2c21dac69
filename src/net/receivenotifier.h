// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "readwaiter.h"
#include "repeatfilter.h"
#include "udptransport.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Hands every incoming datagram to the receive handler on the main thread,
// one per call, in arrival order, without losing a burst.
//
// A reading thread of its own waits on the socket (it sleeps in poll, so
// an idle program does nothing) and, once woken, reads everything queued
// in batches into a bounded queue. Reading never waits for the main
// thread: a window busy painting, or a modal box a handler opened, only
// lets the queue grow. The main thread takes the queue in slices of a few
// milliseconds and returns to its event loop between them, so typing and
// painting stay live during a burst; SliceBegan and SliceEnded frame
// each slice, for work done once per slice instead of once per datagram.
// The handler is never re-entered, not even from a modal loop it runs.
//
// A datagram that arrives again from the same sender within a moment (a
// sender's destinations overlap) is handed over once (TRepeatFilter).
//
// What cannot be kept (the queue is full, or the system dropped datagrams
// before they were read) is counted and told through DatagramsLost once the burst
// is over (the socket and the queue are empty), never silently.
//
// Created suspended; Resume starts reading (at the deferred start-up step)
// and Terminate ends it for good. It follows the socket through the
// transport's listener, so a socket opened or closed later is picked up.
class TReceiveNotifier : public QObject {
  Q_OBJECT

public:
  using THandler = std::function<void(const TReceivedDatagram &received)>;

  TReceiveNotifier(TUdpTransport &transport, THandler handler = {}, QObject *parent = nullptr);
  ~TReceiveNotifier() override;
  void SetHandler(THandler handler) { Handler = std::move(handler); }

  void Resume();
  void Terminate();
  // The session ends: what was taken in and not yet handled (also what the
  // system still holds for the socket) is handled now, for at most `ms`,
  // then reading ends as by Terminate.
  void Finish(int ms);
  bool IsWatching() const;
  bool InHandler() const { return Running; }
  // Datagrams read and not yet handled.
  size_t Queued();

  // Tens of thousands of datagrams: a roll call answered by a large LAN,
  // or seconds of a flood, at 557 bytes each.
  static constexpr size_t DefaultQueueLimit = 50'000;
  void SetQueueLimit(size_t limit) { QueueLimit = limit; } // before Resume
  // How long one slice may handle datagrams before the event loop runs.
  static constexpr int SliceMs = 4;
  // Once caught up, the next slice begins this long after the last one
  // began at the soonest: a steady stream then costs one update of the
  // window per slice, not one per datagram. The first datagram after a
  // quiet spell is handled at once.
  static constexpr int SliceGapMs = 50;

Q_SIGNALS:
  // Around the handler calls of one slice.
  void SliceBegan();
  void SliceEnded();
  // Datagrams that could not be kept, told once the burst is over.
  void DatagramsLost(quint64 count);

private:
  void SocketChanged(int handle);
  void StartReading(int handle);
  void StopReading();
  void ReadLoop(int handle, const TReadWaiter &waiter);
  // Drops the datagrams of the batch that already came within a moment
  // (several destinations of one sender that overlap).
  void DropRepeats(std::vector<TReceivedDatagram> &batch);
  // Handles what is queued for at most SliceMs; schedules the next slice.
  // The reading thread asks for it by name (WakeMainThread).
  Q_INVOKABLE void Slice();
  // Handles what is queued, one datagram at least, until `clock` shows
  // `ms` or the queue is empty, between SliceBegan and SliceEnded.
  void HandleQueued(const QElapsedTimer &clock, qint64 ms);
  void WakeMainThread();

  TUdpTransport &Transport;
  THandler Handler;
  bool Resumed = false;
  bool Terminated = false;
  bool Running = false;
  QTimer NextSlice;
  QElapsedTimer LastSlice;
  bool Behind = false; // the last slice left datagrams queued
  size_t QueueLimit = DefaultQueueLimit;

  std::thread Reader;
  std::unique_ptr<TReadWaiter> Waiter; // the reader's sleep, and its wake-up
  TRepeatFilter Repeats;               // the reading thread's own

  // Shared with the reading thread.
  std::mutex Lock;
  std::deque<TReceivedDatagram> Queue;
  uint64_t Lost = 0;
  uint32_t SystemDrops = 0;
  bool Posted = false; // a slice is on its way to the main thread
  bool Idle = true;    // the reader found the socket empty
};
