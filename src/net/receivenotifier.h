// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;
class TUdpTransport;

// Hands every incoming datagram to the receive handler on the main thread.
// The event loop watches the socket; while the handler runs the watch is
// off, so the handler is never re-entered, not even from a modal loop it
// opens. The handler reads exactly one datagram per call, so datagrams are
// handled one per call in arrival order, and an idle program does nothing.
//
// Created suspended; Resume starts the watch (at the deferred start-up step)
// and Terminate ends it for good. It follows the socket through the
// transport's listener, so a socket opened or closed later is picked up.
class TReceiveNotifier : public QObject {
  Q_OBJECT

public:
  using THandler = std::function<void()>;

  TReceiveNotifier(TUdpTransport &transport, THandler handler, QObject *parent = nullptr);
  ~TReceiveNotifier() override;

  void Resume();
  void Terminate();
  bool IsWatching() const;
  bool InHandler() const { return Running; }

private:
  void SocketChanged(int handle);
  void Watch(int handle);
  void Unwatch();
  void Readable();

  TUdpTransport &Transport;
  THandler Handler;
  std::unique_ptr<QSocketNotifier> Notifier;
  bool Resumed = false;
  bool Terminated = false;
  bool Running = false;
};
