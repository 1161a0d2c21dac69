#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds and runs the whole test suite:
#  0. the sources are clang-format clean;
#  1. the normal build: unit, window (offscreen) and LAN tests;
#  2. the same tests built with clang, AddressSanitizer and
#     UndefinedBehaviorSanitizer, which also builds the fuzzers;
#  3. each fuzzer for FUZZ_SECONDS (default 30) on its seed corpus.
# QUICK=1 runs step 1 only.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
jobs=$(nproc)

echo "== formatting"
git ls-files -z '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run --Werror

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLO_WERROR=ON -DQUILLO_BENCH=ON >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j "$jobs"

[ "${QUICK:-0}" = 1 ] && exit 0

echo "== sanitizer build and test"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DQUILLO_WERROR=ON -DQUILLO_SANITIZE=ON -DQUILLO_FUZZ=ON >/dev/null
cmake --build build-asan
LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== fuzzing"
seconds=${FUZZ_SECONDS:-30}
for fuzzer in build-asan/bin/*_fuzz; do
  name=$(basename "$fuzzer")
  work=$(mktemp -d)
  artifacts=build-asan/fuzz-artifacts/$name
  mkdir -p "$artifacts"
  cp -r "fuzz/corpus/$name/." "$work/" 2>/dev/null || true
  echo "-- $name for ${seconds}s"
  LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp "$fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$work" 2>&1 | tail -n 12
  rm -rf "$work"
done
echo "== all tests passed"
