// SPDX-License-Identifier: GPL-3.0-or-later
#include "historysearcher.h"

#include "testfiles.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include "qtgtest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A history of many lines, so that a search takes a while: every line
// holds "apple", every seventh also "pear".
std::shared_ptr<const THistorySnapshot> Orchard(const QTemporaryDir &folder) {
  QByteArray bytes = "16.12.2026 09:00:00 New session started\r\n";
  for (int i = 0; i < 100000; ++i)
    bytes += "[09:00:00] <Ann> apple" + QByteArray(i % 7 == 0 ? " pear" : "") + "\r\n";
  const QString path = folder.filePath(u"chat.history"_s);
  if (!WriteAll(path, bytes))
    return {};
  return THistorySnapshot::Read(path);
}

THistorySearch Looking(const std::shared_ptr<const THistorySnapshot> &snapshot, const QString &text) {
  THistorySearch search{snapshot, {}, u"windows-1252"_s, {u"(private)"_s}};
  search.Query.Text = text;
  return search;
}

} // namespace

// Only the newest search is told, whatever was started or cancelled before
// it while the thread worked.
TEST(HistorySearcher, TellsOnlyTheNewestSearch) {
  QTemporaryDir folder;
  const auto snapshot = Orchard(folder);
  ASSERT_TRUE(snapshot);
  const int pears = 100000 / 7 + 1;
  const struct {
    const char *Name;
    std::function<void(THistorySearcher &)> Before; // what the user did before asking for pears
  } cases[] = {
      {"replaced", [&](THistorySearcher &s) { s.Start(Looking(snapshot, u"apple"_s)); }},
      {"cancelled",
       [&](THistorySearcher &s) {
         s.Start(Looking(snapshot, u"apple"_s));
         s.Cancel();
       }},
      {"replaced twice",
       [&](THistorySearcher &s) {
         s.Start(Looking(snapshot, u"apple"_s));
         s.Start(Looking(snapshot, u"Ann"_s));
       }},
  };
  for (const auto &c : cases) {
    THistorySearcher searcher;
    QSignalSpy finished(&searcher, &THistorySearcher::Finished);
    c.Before(searcher);
    searcher.Start(Looking(snapshot, u"pear"_s));
    EXPECT_TRUE(searcher.Busy()) << c.Name;
    ASSERT_TRUE(finished.wait(20000)) << c.Name;
    // One thread searches in order: a result of an earlier search would
    // have come first.
    EXPECT_EQ(finished.first().first().value<THistoryResult>().Matches.size(), static_cast<size_t>(pears)) << c.Name;
    EXPECT_FALSE(searcher.Busy()) << c.Name;
  }
}
