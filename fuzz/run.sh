#!/usr/bin/env bash
# Builds the fuzz target with clang (AddressSanitizer + UndefinedBehaviorSanitizer
# + libFuzzer, its own build folder) and runs it on the corpus in fuzz/corpus/.
#
#   fuzz/run.sh [SECONDS] [LIBFUZZER OPTIONS...]     default: 60 seconds
#
# New inputs the run finds go to the build folder's working corpus
# (fuzz/corpus/ itself is only read); a failing input is written to the
# build folder's artifacts/ folder and the script exits non-zero.  The build
# folder is build/fuzz, or $VELK_FUZZ_BUILD when set.  Rerun one input with
#   <build>/bin/velk_fuzz <file>
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
shift || true
build=${VELK_FUZZ_BUILD:-$root/build/fuzz}
jobs=$(nproc 2>/dev/null || echo 8)

cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target velk_fuzz -j "$jobs"

mkdir -p "$build/corpus" "$build/artifacts"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

echo "== fuzz: $seconds s on fuzz/corpus (working corpus $build/corpus)"
"$build/bin/velk_fuzz" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 -print_final_stats=1 \
  -artifact_prefix="$build/artifacts/" "$@" "$build/corpus" "$root/fuzz/corpus"
echo "== fuzz: clean"
