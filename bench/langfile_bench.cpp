// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a shipped language file and looking up every string id, as the
// chat does when it switches language and applies the texts.
#include "builtfiles.h"
#include "defaultstrings.h"
#include "langcontrol.h"
#include "langfile.h"

#include <benchmark/benchmark.h>

namespace {

const QString Program = BuiltFolder() + u'/';

void BM_LoadLanguageFile(benchmark::State &state) {
  const QString path = Program + QStringLiteral("Language/German.lng");
  for (auto _ : state) {
    TLanguageFile file(path, 4);
    benchmark::DoNotOptimize(file.EntryCount());
  }
}

void BM_LookUpAllIds(benchmark::State &state) {
  TLangControl lang(Program);
  lang.LoadLanguage(QStringLiteral("German.lng"));
  for (auto _ : state) {
    for (int id = 0; id < DefaultStringCount; ++id)
      benchmark::DoNotOptimize(lang.GetString(id));
  }
  state.SetItemsProcessed(state.iterations() * DefaultStringCount);
}

void BM_LoadAndLookUpAllIds(benchmark::State &state) {
  for (auto _ : state) {
    TLangControl lang(Program);
    lang.LoadLanguage(QStringLiteral("German.lng"));
    for (int id = 0; id < DefaultStringCount; ++id)
      benchmark::DoNotOptimize(lang.GetString(id));
  }
}

void BM_ListLanguages(benchmark::State &state) {
  const TLangControl lang(Program);
  QStringList files, names;
  for (auto _ : state) {
    lang.GetLanguages(files, names);
    benchmark::DoNotOptimize(names.size());
  }
}

} // namespace

BENCHMARK(BM_LoadLanguageFile);
BENCHMARK(BM_LookUpAllIds);
BENCHMARK(BM_LoadAndLookUpAllIds);
BENCHMARK(BM_ListLanguages);
BENCHMARK_MAIN();
