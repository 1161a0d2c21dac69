// SPDX-License-Identifier: GPL-3.0-or-later
#include "historyloader.h"

THistoryLoader::THistoryLoader(QObject *parent) : QObject(parent) {}

THistoryLoader::~THistoryLoader() {
  {
    const std::lock_guard guard(Lock);
    Stop = true;
  }
  Wake.notify_one();
  if (Thread.joinable())
    Thread.join();
}

void THistoryLoader::Open(const QString &path) {
  {
    const std::lock_guard guard(Lock);
    OpenPath = path;
    ++Opened;
    RefreshWanted = false;
    Ready.reset(); // of the file read before: not told any more
  }
  if (!Thread.joinable())
    Thread = std::thread([this] { Run(); });
  Wake.notify_one();
}

void THistoryLoader::Refresh() {
  {
    const std::lock_guard guard(Lock);
    RefreshWanted = true;
  }
  Wake.notify_one();
}

void THistoryLoader::Run() {
  // The reading thread's own: the file as mapped, its index so far.
  QString path;
  quint64 opened = 0, reading = 0;
  std::shared_ptr<const THistoryBytes> file;
  THistoryIndex index;
  const auto startAtEnd = [&](std::shared_ptr<const THistoryBytes> bytes) {
    file = std::move(bytes);
    index.StartAtEnd(file->Bytes());
    index.IndexOlder(file->Bytes()); // the last page, at once
    ++reading;
  };
  for (;;) {
    bool refresh = false;
    std::optional<QString> open;
    {
      std::unique_lock guard(Lock);
      Wake.wait(guard, [&] { return Stop || OpenPath || RefreshWanted || Working; });
      if (Stop)
        return;
      if (OpenPath) {
        open = std::move(OpenPath);
        OpenPath.reset();
        opened = Opened;
      }
      refresh = RefreshWanted && !open;
      RefreshWanted = false;
    }
    if (open) {
      path = *open;
      startAtEnd(std::make_shared<const THistoryBytes>(path));
    } else if (refresh) {
      auto fresh = std::make_shared<const THistoryBytes>(path);
      if (index.Extend(fresh->Bytes()))
        file = std::move(fresh);
      else
        startAtEnd(std::move(fresh)); // trimmed or replaced
    } else {
      index.IndexOlder(file->Bytes());
    }
    auto snapshot = std::make_shared<THistorySnapshot>();
    snapshot->File = file;
    snapshot->Index = index;
    snapshot->Reading = reading;
    const std::lock_guard guard(Lock);
    Working = !index.Complete();
    if (opened != Opened)
      continue; // a newer Open waits
    Ready = std::move(snapshot);
    ReadyOf = opened;
    if (!Posted) {
      Posted = true;
      QMetaObject::invokeMethod(this, "Deliver", Qt::QueuedConnection);
    }
  }
}

void THistoryLoader::Deliver() {
  std::shared_ptr<const THistorySnapshot> snapshot;
  {
    const std::lock_guard guard(Lock);
    Posted = false;
    if (ReadyOf == Opened)
      snapshot = std::move(Ready);
    Ready.reset();
  }
  if (snapshot)
    Q_EMIT Loaded(std::move(snapshot));
}
