// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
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

// A window program's polite end (the end of the session, a polite kill):
// `end` does what the user's own ending does (settings kept), then the
// event loop ends with 0. exit(), not quit(): quit() asks the windows
// first, and a window that hides on closing would refuse. A signal that
// comes during the start waits in the watcher until the event loop runs.
inline void EndOnSignal(TSignalWatcher &watcher, QObject *context, std::function<void()> end) {
  QObject::connect(&watcher, &TSignalWatcher::EndRequested, context, [end = std::move(end)] {
    end();
    QCoreApplication::exit(0);
  });
}
