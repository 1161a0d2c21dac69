// SPDX-License-Identifier: GPL-3.0-or-later
// The history window on long histories, measured from outside first, in one
// run: a history in windows-1251 with mixed Cyrillic of 50 MB and of 500 MB
// (sizes in MB as arguments before the benchmark's own), each opened in
// the window, next to `grep -c` on the same file as the floor for reading
// it: the time until the last page is drawn, the longest the window's
// thread did not answer while the file was read (a timer on it), the time
// until the whole file is read, the memory the process took for it (file
// pages and the rest apart), and the time from typing a word to its count
// shown, next to `grep -ci`.
//
// Then, on a 50 MB history (about 500,000 lines in sessions of a thousand,
// in windows-1252, a link and an emoticon on every third line): indexing it
// whole, the window opened on it up to its drawn last page, and searching
// all of it for a word that is rare, one that is everywhere and a Cyrillic
// one in windows-1251 and in UTF-8.
//
//   history_bench [MB ...] [--benchmark_...]
#include "benchhistory.h"
#include "codepage.h"
#include "defaultstrings.h"
#include "historyfile.h"
#include "historyindex.h"
#include "historywindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// 50 MB in `codepage`; `word` on one line in 50,000.
QString MakeHistory(const QString &folder, const QString &codepage, const QString &word) {
  const TCodePage cp(codepage);
  const QByteArray nicks[] = {"Alice", "Bob", "Carol", "Dmitri", "Eve"};
  const QByteArray mark = cp.Encode(u"(private) "_s), rare = ' ' + cp.Encode(word);
  return WriteHistory(folder + u"/big-"_s + codepage + u".history"_s, 50, nicks, [&](int line) {
    QByteArray text = line % 7 == 3 ? mark : QByteArray();
    text += "the printer on the second floor is fixed, the meeting is at ten in room " + QByteArray::number(line % 97);
    if (line % 3 == 1) // a link and a picture on every third line
      text += " :-) notes at http://intranet/notes/" + QByteArray::number(line % 89);
    if (line % 50000 == 25000)
      text += rare;
    return text;
  });
}

// A history of `mb` megabytes in windows-1251, Cyrillic and Latin mixed;
// "Вася" on one line in 50,000.
QString MakeCyrillicHistory(const QString &folder, int mb) {
  const TCodePage cp(u"windows-1251"_s);
  const QByteArray texts[] = {cp.Encode(u"привет, принтер на втором этаже снова работает"_s),
                              cp.Encode(u"the meeting is at ten, встреча в десять в комнате 12"_s),
                              cp.Encode(u"(private) ок, буду через пять минут :-)"_s),
                              cp.Encode(u"notes at http://intranet/notes/ — заметки там"_s)};
  const QByteArray rare = cp.Encode(u" Вася"_s);
  const QByteArray nicks[] = {"Alice", cp.Encode(u"Борис"_s), "Carol", cp.Encode(u"Дмитрий"_s), "Eve"};
  return WriteHistory(folder + u"/cyrillic-%1.history"_s.arg(mb), mb, nicks,
                      [&](int line) { return line % 50000 == 25000 ? texts[line % 4] + rare : texts[line % 4]; });
}

// Kilobytes of the process's resident memory of a kind ("RssAnon", "RssFile").
qint64 ResidentKb(const char *kind) {
  QFile status(u"/proc/self/status"_s);
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray &line : status.readAll().split('\n')) {
    if (line.startsWith(kind))
      return line.mid(qstrlen(kind) + 1).trimmed().split(' ').value(0).toLongLong();
  }
  return 0;
}

// The best of three runs of grep on the file, in ms, reading bytes as bytes.
double GrepMs(const QStringList &arguments) {
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    QProcess grep;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"LC_ALL"_s, u"C"_s);
    grep.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    grep.start(u"grep"_s, arguments);
    grep.waitForFinished(120000);
    best = std::min(best, clock.nsecsElapsed() / 1e6);
  }
  return best;
}

// The window opened on the file, measured as the user meets it.
void ReportWindow(const QString &path, int mb) {
  const double grepMs = GrepMs({u"-c"_s, u"New session"_s, path});
  // The searched word in the file's own bytes.
  const QString pattern = QFileInfo(path).dir().filePath(u"pattern"_s);
  {
    QFile word(pattern);
    word.open(QIODevice::WriteOnly);
    word.write("\xe2\xe0\xf1\xff\n");
  }
  const double grepCiMs = GrepMs({u"-ci"_s, u"-f"_s, pattern, path});
  THistoryWindowHooks hooks;
  hooks.Strings = [](int id) { return DefaultText(id); };
  THistoryWindow window(hooks);
  window.show();
  QApplication::processEvents();
  auto *list = window.findChild<QListView *>(u"lvHistory"_s);
  const qint64 anonBefore = ResidentKb("RssAnon:"), fileBefore = ResidentKb("RssFile:");
  // The longest the window's thread went without running its timer.
  QElapsedTimer clock, sinceTick;
  qint64 stallNs = 0;
  QTimer ticks;
  ticks.setInterval(1);
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    stallNs = std::max(stallNs, sinceTick.nsecsElapsed());
    sinceTick.restart();
  });
  double firstPageMs = -1;
  const auto firstPage = [&] {
    if (firstPageMs < 0 && list->model()->rowCount() > 0) {
      list->viewport()->repaint();
      firstPageMs = clock.nsecsElapsed() / 1e6;
    }
  };
  QObject::connect(list->model(), &QAbstractItemModel::modelReset, firstPage);
  QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, firstPage);
  QSignalSpy loaded(&window, &THistoryWindow::LoadFinished);
  clock.start();
  sinceTick.start();
  ticks.start();
  window.Open(path, u"windows-1251"_s, {u"(private)"_s});
  loaded.wait(600000);
  const double loadedMs = clock.nsecsElapsed() / 1e6;
  stallNs = std::max(stallNs, sinceTick.nsecsElapsed());
  const double stallMs = stallNs / 1e6;
  ticks.stop();
  const qint64 anonKb = ResidentKb("RssAnon:") - anonBefore, fileKb = ResidentKb("RssFile:") - fileBefore;
  // Typing a word: from the keystroke to its count shown.
  auto *search = window.findChild<QLineEdit *>(u"edSearch"_s);
  QSignalSpy found(&window, &THistoryWindow::SearchFinished);
  clock.restart();
  search->setText(TCodePage(u"windows-1251"_s).Decode("\xe2\xe0\xf1\xff"));
  found.wait(600000);
  const double searchMs = clock.nsecsElapsed() / 1e6;
  std::printf("%4d MB, %d lines: grep -c %.0f ms | last page drawn %.1f ms (%.2fx grep -c) | longest stall %.1f ms | "
              "whole file read %.0f ms (%.2fx) | memory +%lld MB not file-backed, +%lld MB file pages | "
              "typing to count %.0f ms, %d found (grep -ci %.0f ms, %.2fx)\n",
              mb, window.Model().rowCount(), grepMs, firstPageMs, firstPageMs / grepMs, stallMs, loadedMs,
              loadedMs / grepMs, anonKb / 1024, fileKb / 1024, searchMs, window.MatchCount(), grepCiMs,
              searchMs / grepCiMs);
  std::fflush(stdout);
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
  QListView *list = window.findChild<QListView *>(u"lvHistory"_s);
  for (auto _ : state) {
    QSignalSpy shown(list->model(), &QAbstractItemModel::modelReset);
    window.Open(path, u"windows-1252"_s, {u"(private)"_s});
    while (list->model()->rowCount() == 0 && shown.wait(10000)) {
    }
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
  // The sizes to open in the window first.
  QList<int> sizes;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    bool number = false;
    const int mb = QByteArray(argv[i]).toInt(&number);
    if (number && mb > 0)
      sizes << mb;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  if (sizes.isEmpty())
    sizes = {50, 500};
  for (const int mb : sizes)
    ReportWindow(MakeCyrillicHistory(Folder().path(), mb), mb);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
