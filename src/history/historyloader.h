// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "historyindex.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Reads a history file for a viewer on a thread of its own, so that however
// long the file the viewer's thread never waits for it: the last lines
// first, then the older ones a piece at a time, and what is appended as the
// file changes. Each step comes back as a snapshot, on the loader's own
// thread from its event loop; where several are ready at once only the
// newest comes. Nothing of an earlier Open comes after a later one.
//
// The two threads share only what `Lock` guards; the reading thread wakes
// the owner's by a queued call by name.
class THistoryLoader : public QObject {
  Q_OBJECT

public:
  explicit THistoryLoader(QObject *parent = nullptr);
  ~THistoryLoader() override; // stops, and waits for the thread

  void Open(const QString &path);
  // The file changed: follow it (read it anew where it was not only appended to).
  void Refresh();

Q_SIGNALS:
  void Loaded(std::shared_ptr<const THistorySnapshot> snapshot);

private:
  void Run();
  Q_INVOKABLE void Deliver();

  std::thread Thread;

  std::mutex Lock; // guards what follows
  std::condition_variable Wake;
  bool Stop = false;
  std::optional<QString> OpenPath;
  quint64 Opened = 0; // the number of the newest Open
  bool RefreshWanted = false;
  bool Working = false; // the reading thread has older lines to index
  std::shared_ptr<const THistorySnapshot> Ready;
  quint64 ReadyOf = 0;
  bool Posted = false;
};
