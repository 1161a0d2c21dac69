// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "historyindex.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// What one search looks at and for.
struct THistorySearch {
  std::shared_ptr<const THistorySnapshot> Snapshot;
  THistoryQuery Query;
  QString CodePage;
  QStringList PrivateMarks;
};

// Searches a history on a thread of its own, one search at a time, so that
// the window stays live however long the file. A new search cancels the
// one under way; of a search that a newer one replaced nothing is told.
// Progress and the result come back on the searcher's own thread, from its
// event loop.
//
// The two threads share only what `Lock` guards; the reading thread wakes
// the owner's by a queued call by name, so nothing it builds for the call
// is read on the other side.
class THistorySearcher : public QObject {
  Q_OBJECT

public:
  explicit THistorySearcher(QObject *parent = nullptr);
  ~THistorySearcher() override; // cancels, and waits for the thread

  void Start(THistorySearch search);
  // The search under way is of no use any more.
  void Cancel();
  bool Busy() const { return Waiting; }

Q_SIGNALS:
  void Progress(int percent);
  void Finished(THistoryResult result);

private:
  void Run();
  void Post();
  Q_INVOKABLE void Deliver();

  std::thread Thread;
  bool Waiting = false; // a search was started and is not told yet
  quint64 Latest = 0;   // the number of the newest search

  std::atomic_bool CancelRunning{false};
  std::mutex Lock; // guards what follows
  std::condition_variable Wake;
  bool Stop = false;
  std::optional<THistorySearch> Next;
  quint64 NextNumber = 0;
  int Percent = -1;
  quint64 PercentOf = 0;
  std::optional<THistoryResult> Result;
  quint64 ResultOf = 0;
  bool Posted = false;
};
