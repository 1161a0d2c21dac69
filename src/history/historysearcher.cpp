// SPDX-License-Identifier: GPL-3.0-or-later
#include "historysearcher.h"

#include "codepage.h"

THistorySearcher::THistorySearcher(QObject *parent) : QObject(parent) {}

THistorySearcher::~THistorySearcher() {
  {
    const std::lock_guard guard(Lock);
    Stop = true;
    CancelRunning = true;
  }
  Wake.notify_one();
  if (Thread.joinable())
    Thread.join();
}

void THistorySearcher::Start(THistorySearch search) {
  {
    const std::lock_guard guard(Lock);
    Next = std::move(search);
    NextNumber = ++Latest;
    CancelRunning = true; // the search under way is replaced
  }
  Waiting = true;
  if (!Thread.joinable())
    Thread = std::thread([this] { Run(); });
  Wake.notify_one();
}

void THistorySearcher::Cancel() {
  {
    const std::lock_guard guard(Lock);
    Next.reset();
    CancelRunning = true;
  }
  ++Latest; // whatever is on its way is not told
  Waiting = false;
}

void THistorySearcher::Run() {
  for (;;) {
    THistorySearch search;
    quint64 number = 0;
    {
      std::unique_lock guard(Lock);
      Wake.wait(guard, [this] { return Stop || Next; });
      if (Stop)
        return;
      search = std::move(*Next);
      Next.reset();
      number = NextNumber;
      CancelRunning = false;
    }
    const TCodePage codePage(search.CodePage); // iconv's state is the thread's own
    int shown = -1;
    const auto progress = [&](int percent) {
      if (percent / 10 == shown / 10)
        return;
      shown = percent;
      const std::lock_guard guard(Lock);
      Percent = percent;
      PercentOf = number;
      Post();
    };
    THistoryResult result = SearchHistory(search.Snapshot->Index, search.Snapshot->Bytes(), search.Query, codePage,
                                          search.PrivateMarks, CancelRunning, progress);
    if (result.Cancelled)
      continue;
    const std::lock_guard guard(Lock);
    Result = std::move(result);
    ResultOf = number;
    Post();
  }
}

void THistorySearcher::Post() {
  // Under Lock. One call on its way at a time takes everything there is.
  if (Posted)
    return;
  Posted = true;
  QMetaObject::invokeMethod(this, "Deliver", Qt::QueuedConnection);
}

void THistorySearcher::Deliver() {
  int percent = -1;
  std::optional<THistoryResult> result;
  {
    const std::lock_guard guard(Lock);
    Posted = false;
    if (PercentOf == Latest)
      percent = Percent;
    if (Result && ResultOf == Latest)
      result = std::move(Result);
    Result.reset();
    Percent = -1;
  }
  if (percent >= 0 && !result)
    Q_EMIT Progress(percent);
  if (result) {
    Waiting = false;
    Q_EMIT Finished(std::move(*result));
  }
}
