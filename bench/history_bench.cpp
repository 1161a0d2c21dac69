// SPDX-License-Identifier: GPL-3.0-or-later
// A 50 MB history (about 500,000 lines in sessions of a thousand, in
// windows-1252, a link and an emoticon on every third line): opening it up
// to the last line's text, the history window opened on it up to its drawn
// last page, and searching all of it for a word that is rare, one that is
// everywhere and a Cyrillic one in windows-1251 and in UTF-8.
#include "codepage.h"
#include "defaultstrings.h"
#include "historyfile.h"
#include "historywindow.h"

#include <QApplication>
#include <QFile>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

QString MakeHistory(const QString &folder, const QString &codepage, const QString &word) {
  const QString path = folder + u"/big-"_s + codepage + u".history"_s;
  if (QFile::exists(path))
    return path;
  const TCodePage cp(codepage);
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  QByteArray chunk;
  const char *nicks[] = {"Alice", "Bob", "Carol", "Dmitri", "Eve"};
  qint64 written = 0;
  for (int line = 0; written < 50 * 1024 * 1024; ++line) {
    if (line % 1000 == 0)
      chunk += "14.12.2026 18:09:33 New session started\r\n";
    chunk += "[18:" + QByteArray::number(10 + line % 50) + ":" + QByteArray::number(10 + line % 49) + "] <" +
             nicks[line % 5] + "> ";
    if (line % 7 == 3)
      chunk += cp.Encode(u"(private) "_s);
    chunk += "the printer on the second floor is fixed, the meeting is at ten in room " + QByteArray::number(line % 97);
    if (line % 3 == 1) // a link and a picture on every third line
      chunk += " :-) notes at http://intranet/notes/" + QByteArray::number(line % 89);
    if (line % 50000 == 25000)
      chunk += ' ' + cp.Encode(word);
    chunk += "\r\n";
    if (chunk.size() > 1 << 20) {
      written += file.write(chunk);
      chunk.clear();
    }
  }
  file.write(chunk);
  return path;
}

QTemporaryDir &Folder() {
  static QTemporaryDir dir;
  return dir;
}

// Mapping and indexing the file and reading its last line: what the viewer
// does before it can show the last page.
void BM_OpenToLastLine(benchmark::State &state) {
  const QString path = MakeHistory(Folder().path(), u"windows-1252"_s, u"needle"_s);
  const TCodePage cp(u"windows-1252"_s);
  for (auto _ : state) {
    const THistoryBytes bytes(path);
    THistoryIndex index;
    index.Rebuild(bytes.Bytes());
    const qsizetype last = index.Count() - 1;
    benchmark::DoNotOptimize(ReadHistoryEntry(index.EntryBytes(bytes.Bytes(), last), false, cp, {u"(private)"_s}));
    state.counters["lines"] = static_cast<double>(index.Count());
    state.counters["MB"] = static_cast<double>(bytes.Bytes().size()) / (1024 * 1024);
  }
}
BENCHMARK(BM_OpenToLastLine)->Unit(benchmark::kMillisecond);

// The history window opened on the file until its last page is drawn.
void BM_WindowOpenToLastPage(benchmark::State &state) {
  const QString path = MakeHistory(Folder().path(), u"windows-1252"_s, u"needle"_s);
  THistoryWindowHooks hooks;
  hooks.Strings = [](int id) { return DefaultText(id); };
  THistoryWindow window(hooks);
  window.show();
  for (auto _ : state) {
    window.Open(path, u"windows-1252"_s, {u"(private)"_s});
    QListView *list = window.findChild<QListView *>(u"lvHistory"_s);
    list->viewport()->repaint(); // the last page, drawn
    if (list->verticalScrollBar()->value() != list->verticalScrollBar()->maximum())
      state.SkipWithError("not at the end");
  }
}
BENCHMARK(BM_WindowOpenToLastPage)->Unit(benchmark::kMillisecond);

void Search(benchmark::State &state, const QString &codepage, const QString &word, const QString &query) {
  const QString path = MakeHistory(Folder().path(), codepage, word);
  const TCodePage cp(codepage);
  const THistoryBytes bytes(path);
  THistoryIndex index;
  index.Rebuild(bytes.Bytes());
  std::atomic_bool cancel{false};
  THistoryQuery q;
  q.Text = query;
  for (auto _ : state) {
    const THistoryResult result = SearchHistory(index, bytes.Bytes(), q, cp, {u"(private)"_s}, cancel);
    state.counters["matches"] = static_cast<double>(result.Matches.size());
  }
}

void BM_SearchRareWord(benchmark::State &state) { Search(state, u"windows-1252"_s, u"needle"_s, u"NEEDLE"_s); }
BENCHMARK(BM_SearchRareWord)->Unit(benchmark::kMillisecond);

void BM_SearchCommonWord(benchmark::State &state) { Search(state, u"windows-1252"_s, u"needle"_s, u"printer"_s); }
BENCHMARK(BM_SearchCommonWord)->Unit(benchmark::kMillisecond);

void BM_SearchCyrillic(benchmark::State &state) { Search(state, u"windows-1251"_s, u"Привет"_s, u"привет"_s); }
BENCHMARK(BM_SearchCyrillic)->Unit(benchmark::kMillisecond);

// In UTF-8 a Cyrillic word has no bytes of its own to look for first: every
// line is read.
void BM_SearchCyrillicUtf8(benchmark::State &state) { Search(state, u"UTF-8"_s, u"Привет"_s, u"привет"_s); }
BENCHMARK(BM_SearchCyrillicUtf8)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
