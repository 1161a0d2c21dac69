// SPDX-License-Identifier: GPL-3.0-or-later
// The receive dispatcher's throughput into a fake front end, with the
// history on and a size limit set (every line then ends with the size
// check), and the cost of one trim of a history file at its 500 KB limit.
#include "fakes.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_DispatchPublicMessages(benchmark::State &state) {
  QTemporaryDir dir;
  TEngineRig rig;
  rig.SetState(TChatState::Ready);
  rig.Contacts.AddContact("Anna", 1);
  rig.Log.SetLogFileName(dir.filePath(QStringLiteral("bench.history")));
  rig.Log.SetSizeLimitKb(500);
  rig.Log.SetEnabled(true);
  int n = 0;
  for (auto _ : state) {
    rig.Channel.Incoming.push_back(
        PublicFrom("Anna", "A message of about the length people type in a chat, number " + QByteArray::number(++n)));
    rig.Engine.ReceiveOne();
  }
  state.SetItemsProcessed(state.iterations());
}

// A 512,000-byte history of 128-byte lines, the first size at which the
// default limit of 500 KB trims (it drops 400 lines).
void BM_TrimHistoryAtLimit(benchmark::State &state) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("trim.history"));
  QByteArray content;
  for (int i = 0; content.size() < 512000; ++i)
    content += "[12:00:00] <Anna> " + QByteArray::number(i).rightJustified(106, '.') + "\r\n";
  content.truncate(512000);
  for (auto _ : state) {
    state.PauseTiming();
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
    file.close();
    state.ResumeTiming();
    benchmark::DoNotOptimize(TChatLog::TrimFile(path, 500));
  }
}

} // namespace

BENCHMARK(BM_DispatchPublicMessages);
BENCHMARK(BM_TrimHistoryAtLimit)->Unit(benchmark::kMicrosecond);
int main(int argc, char **argv) {
  QCoreApplication app(argc, argv); // the engine's timers need it
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
