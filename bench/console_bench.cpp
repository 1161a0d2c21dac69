// SPDX-License-Identifier: GPL-3.0-or-later
// Message lines written per second into a full console page (1024 lines),
// shown and repainted after every line as a chat on screen is:
//  - the console writer with emoticons on (what the chat does);
//  - a plain append of the same lines into a bare QTextEdit, no emoticons:
//    the floor that the widget sets;
//  - the writer with the original design's whole-page scan after every line.
#include "consolelines.h"
#include "consolepage.h"
#include "consolewriter.h"
#include "defaultstrings.h"
#include "emoticons.h"
#include "wholepagescan.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

#include <benchmark/benchmark.h>

namespace {

const TEmoticonStorage Emoticons;

QString Line(int n) {
  static const QStringList texts{
      QStringLiteral("hello :-) how are you today? ;)"), QStringLiteral("see www.example.invalid/page for the notes"),
      QStringLiteral("meeting at 5 in room 8 :D"), QStringLiteral("no codes in this one, just words")};
  return texts[n % texts.size()] + QStringLiteral(" #") + QString::number(n);
}

void WriteLines(benchmark::State &state, bool wholePageScan) {
  TConsolePage page;
  page.resize(600, 400);
  page.show();
  // The whole-page scan runs after a writer that draws no pictures itself.
  static const TEmoticonStorage noCodes(QList<TEmoticonItem>{});
  TConsoleWriter writer(wholePageScan ? noCodes : Emoticons, [](int id) { return DefaultText(id); });
  int n = 0;
  auto write = [&] {
    writer.Write(page, MessageLine(true, 0x0000FF, QStringLiteral("Alice"), QString(), Line(n)));
    if (wholePageScan) {
      WholePageReplaceEmoticons(*page.document(), Emoticons);
      page.InvalidateRowCount(); // pictures may wrap the page differently
    }
    page.viewport()->repaint(); // a chat on screen shows every line
    ++n;
  };
  while (page.DisplayedLineCount() < 1024)
    write();
  for (auto _ : state)
    write();
  state.SetItemsProcessed(state.iterations());
}

void BM_Writer(benchmark::State &state) { WriteLines(state, false); }
void BM_WholePageScan(benchmark::State &state) { WriteLines(state, true); }

void BM_PlainAppend(benchmark::State &state) {
  QTextEdit page;
  page.setReadOnly(true);
  page.resize(600, 400);
  page.show();
  QTextCharFormat format;
  format.setForeground(Qt::red);
  int n = 0;
  auto append = [&] {
    QTextCursor cursor(page.document());
    cursor.movePosition(QTextCursor::End);
    if (!page.document()->isEmpty())
      cursor.insertBlock();
    cursor.insertText(QStringLiteral("[12:00:00] <Alice> ") + Line(n++), format);
    if (page.document()->blockCount() > 1024) {
      QTextCursor top(page.document());
      top.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, 50);
      top.removeSelectedText();
    }
    // A chat shows its newest line.
    page.document()->documentLayout()->documentSize();
    page.verticalScrollBar()->setValue(page.verticalScrollBar()->maximum());
    page.viewport()->repaint();
  };
  while (page.document()->blockCount() < 1024)
    append();
  for (auto _ : state)
    append();
  state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_PlainAppend)->MinTime(2.0);
BENCHMARK(BM_Writer)->MinTime(2.0);
BENCHMARK(BM_WholePageScan)->MinTime(2.0);

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
