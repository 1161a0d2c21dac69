// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <functional>
#include <memory>

// Turns SIGINT, SIGTERM and SIGHUP into a call on the main thread: the
// handler only writes a byte to a socket that the event loop watches.
// One watcher per process.
class TSignalWatcher : public QObject {
  Q_OBJECT

public:
  explicit TSignalWatcher(std::function<void()> onSignal, QObject *parent = nullptr);
  ~TSignalWatcher() override;

private:
  std::function<void()> OnSignal;
  std::unique_ptr<QSocketNotifier> Notifier;
};
