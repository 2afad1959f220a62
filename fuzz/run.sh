#!/usr/bin/env bash
# Builds the fuzz target with clang (AddressSanitizer + UndefinedBehaviorSanitizer
# + libFuzzer, its own build folder), replays the seed corpus in fuzz/corpus/
# and then fuzzes for the given time.
#
#   fuzz/run.sh [SECONDS] [LIBFUZZER OPTIONS...]     default: 60 seconds
#
# Two steps, each a failure on a crash, a sanitizer report or a leak:
#   1. replay: every seed input once (-runs=0), each checked for leaks;
#   2. fuzz:   SECONDS of mutation from the seed and working corpora.  The
#              leak check runs at the end of the run rather than after each
#              input: most inputs keep native objects on purpose (suppressed),
#              and libFuzzer would scan the whole heap after each of them.
#              When it fails, the working corpus is replayed with a leak check
#              per input, so that a leak found at the end has its input.
# New inputs go to the build folder's working corpus (fuzz/corpus/ itself is
# only read); a failing input is written to the build folder's artifacts/
# folder and the script exits non-zero.  The build folder is build/fuzz, or
# $VELK_FUZZ_BUILD when set.  Rerun one input with
#   <build>/bin/velk_fuzz <file>
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
shift || true
build=${VELK_FUZZ_BUILD:-$root/build/fuzz}
jobs=$(nproc 2>/dev/null || echo 8)

cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target velk_fuzz -j "$jobs"

mkdir -p "$build/corpus" "$build/artifacts" "$build/replay"
# The tests' suppressions and the fuzz target's own (fuzz/lsan.supp).
cat "$root/tests/lsan.supp" "$root/fuzz/lsan.supp" > "$build/lsan.supp"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$build/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fuzz=("$build/bin/velk_fuzz" -timeout=25 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$build/artifacts/")

echo "== fuzz: replay of fuzz/corpus"
rm -rf "$build/replay"/*
"${fuzz[@]}" -runs=0 "$@" "$build/replay" "$root/fuzz/corpus"

echo "== fuzz: $seconds s of mutation (working corpus $build/corpus)"
if ! "${fuzz[@]}" -max_total_time="$seconds" -detect_leaks=0 "$@" "$build/corpus" "$root/fuzz/corpus"; then
  echo "== fuzz: replay of the working corpus, each input checked for leaks (to find a leak's input)"
  rm -rf "$build/replay"/*
  "${fuzz[@]}" -runs=0 "$@" "$build/replay" "$build/corpus" || true
  exit 1
fi
echo "== fuzz: clean"
