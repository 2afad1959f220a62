#!/usr/bin/env bash
# Installs what is missing, builds both presets (default and sanitize), runs
# every test in both and then the fuzz target for 60 seconds (its own clang
# build in build/fuzz). Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 8)

for preset in default sanitize; do
  echo "== configure + build: $preset"
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
done

status=0
for preset in default sanitize; do
  echo "== test: $preset"
  if ! ctest --preset "$preset" -j "$jobs"; then
    echo "== tests FAILED in preset $preset" >&2
    status=1
  fi
done

if [[ $status -ne 0 ]]; then
  exit "$status"
fi
echo "== all tests passed in both presets"

# --- fuzzing ------------------------------------------------------------------
# The fuzz target (clang, ASan + UBSan + libFuzzer, build/fuzz): a replay of
# fuzz/corpus/, then 60 seconds of mutation; a crash, a sanitizer report or a
# leak fails the command.
echo "== fuzz: replay of the seed corpus, then 60 seconds of mutation"
if ! bash fuzz/run.sh 60; then
  echo "== fuzz FAILED (the failing input is in build/fuzz/artifacts/)" >&2
  exit 1
fi
