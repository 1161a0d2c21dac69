// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <functional>
#include <memory>

// Turns SIGINT, SIGTERM and SIGHUP into a signal on the main thread: the
// handler only writes a byte to a socket that the event loop watches.
// One watcher per process.
class TSignalWatcher : public QObject {
  Q_OBJECT

public:
  explicit TSignalWatcher(QObject *parent = nullptr);
  ~TSignalWatcher() override;

Q_SIGNALS:
  // One of the signals arrived (several at once are told once).
  void EndRequested();

private:
  std::unique_ptr<QSocketNotifier> Notifier;
};
