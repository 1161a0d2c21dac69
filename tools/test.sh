#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds and runs the whole test suite:
#  0. the sources are clang-format clean;
#  1. the normal build (gcc) with the benchmarks: every test;
#  2. clang with AddressSanitizer and UndefinedBehaviorSanitizer, which also
#     builds the fuzzers: every test but the slow ones (the word-processor
#     round trip) and the package, whose code the first pass already ran;
#  3. clang with ThreadSanitizer: the tests labelled `threads` (the receive
#     thread and its queue, the history search on the thread pool, the LAN
#     tests over them); any report, also from a program a test started,
#     fails the run;
#  4. each fuzzer for FUZZ_SECONDS (default 30) on its seed corpus, two at
#     a time.
# QUICK=1 runs step 1 only, without the benchmarks and the slow tests: the
# loop to run while working. LABEL=<regex> runs only the tests with a
# matching label in each step (see tests/CMakeLists.txt for the labels).
#
# The compiler cache is shared by every checkout on the machine (the build
# makes its paths relative to the checkout), so a fresh clone of sources
# built before compiles almost nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
jobs=$(nproc)
quick=${QUICK:-0}
select=()
[ -n "${LABEL:-}" ] && select=(-L "$LABEL")

stage_start=$SECONDS
stage() {
  [ "${stage_name:-}" ] && echo "-- $stage_name took $((SECONDS - stage_start)) s"
  stage_name=$1
  stage_start=$SECONDS
  [ "$1" ] && echo "== $1"
  return 0
}

# One configure and build; the rest of the arguments go to cmake.
build() {
  local dir=$1 target=$2
  shift 2
  cmake -S . -B "$dir" -G Ninja -DQUILLO_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" --target "$target"
}

# What a run skipped, and why (a skip must not go unnoticed).
skips() {
  local log=$1/Testing/Temporary/LastTest.log
  [ -f "$log" ] || return 0
  # GoogleTest: "<file>:<line>: Skipped", the reason on the next line;
  # QtTest: "SKIP   : <test> <reason>".
  awk '/: Skipped$/ { getline; print "skipped: " $0; next } /^SKIP   :/ { print "skipped: " substr($0, 10) }' "$log"
}

# Line tables are all the debug information a test run needs (a failure's
# stack names file and line); full debug information takes a fifth longer
# to compile and several times longer to link.
release=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")

stage "formatting"
git ls-files -z '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run --Werror

stage "build and test"
if [ "$quick" = 1 ]; then
  build build all "${release[@]}" -DQUILLO_BENCH=OFF
  ctest --test-dir build --output-on-failure -j "$jobs" -LE slow "${select[@]}"
  skips build
  stage ""
  exit 0
fi
build build all "${release[@]}" -DQUILLO_BENCH=ON
ctest --test-dir build --output-on-failure -j "$jobs" "${select[@]}"
skips build

stage "sanitizer build and test"
build build-asan all -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_CXX_COMPILER=clang++ \
  -DQUILLO_SANITIZE=ON -DQUILLO_FUZZ=ON
LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE 'slow|package' "${select[@]}"
skips build-asan

stage "thread sanitizer build and test"
build build-tsan threads_tests -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DCMAKE_CXX_COMPILER=clang++ -DQUILLO_TSAN=ON
reports=$PWD/build-tsan/reports
rm -rf "$reports" && mkdir -p "$reports"
# Every process writes its reports to a file of its own there, so that a
# race in a program a LAN test started is not lost with the program's
# output. Qt from the distribution is not instrumented: what its own code
# does (its allocations, its copies) is left out, ours is watched.
status=0
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1 log_path=$reports/tsan" \
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L threads "${select[@]}" || status=$?
skips build-tsan
if compgen -G "$reports/tsan*" >/dev/null; then
  cat "$reports"/tsan*
  echo "ThreadSanitizer reported the races above"
  status=1
fi
[ "$status" = 0 ] || exit 1

stage "fuzzing"
seconds=${FUZZ_SECONDS:-30}
fuzz() {
  local fuzzer=$1 name work artifacts status=0
  name=$(basename "$fuzzer")
  work=$(mktemp -d)
  artifacts=build-asan/fuzz-artifacts/$name
  mkdir -p "$artifacts"
  cp -r "fuzz/corpus/$name/." "$work/" 2>/dev/null || true
  LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp "$fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" >"$artifacts/log" 2>&1 || status=$?
  rm -rf "$work"
  # One block per fuzzer, whole where it found something.
  if [ "$status" = 0 ]; then
    printf -- '-- %s for %ss\n%s\n' "$name" "$seconds" "$(tail -n 12 "$artifacts/log")"
  else
    printf -- '-- %s for %ss FAILED\n%s\n' "$name" "$seconds" "$(tail -n 80 "$artifacts/log")"
  fi
  return "$status"
}
export -f fuzz
export seconds
# Two at a time: a fuzzer is one process on one core.
ls build-asan/bin/*_fuzz | xargs -P 2 -I{} bash -c 'fuzz "$@"' _ {}

stage ""
echo "== all tests passed"
