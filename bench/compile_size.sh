#!/usr/bin/env bash
# Compile time, peak compiler memory and text size of binding units, and the
# size and exported symbols of libvelk_factory.so.
#
#   bench/compile_size.sh [BUILD_DIR] [OPT] [UNIT...]    default: build/default, -O2,
#                                                        bench/signature_unit.cpp
#   bench/compile_size.sh build/default -O2 samples/signature_matrix/*.cpp    the matrix itself
#
# bench/signature_unit.cpp declares 187 method objects shaped like the
# signature matrix with the define* helpers.  Each unit is compiled with its
# command from BUILD_DIR/compile_commands.json, its optimisation and debug
# flags replaced by OPT (no -g), under /usr/bin/time -v; several units are
# compiled one after the other and also summed (time and text; memory is the
# largest).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/default}
opt=${2:--O2}
shift $(( $# < 2 ? $# : 2 ))
units=("$@")
((${#units[@]})) || units=("$root/bench/signature_unit.cpp")
commands=$build/compile_commands.json
library=$build/lib/libvelk_factory.so
[[ -f $commands ]] || { echo "compile_size.sh: $commands not found; configure first" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "compile_size.sh: /usr/bin/time is not installed" >&2; exit 1; }

object=$(mktemp --suffix=.o)
log=$(mktemp)
trap 'rm -f "$object" "$log"' EXIT
kb() { awk -v t="$1" 'BEGIN { printf "%.1f", t / 1024 }'; }
totalSeconds=0 totalText=0 totalInvoke=0 totalRest=0 peak=0

measure() {  # UNIT: prints one line, adds to the totals
  local unit
  unit=$(realpath "$1")
  local command directory words args skip w seconds kilobytes text breakdown
  command=$(python3 - "$commands" "$unit" <<'PY'
import json, os, sys
for entry in json.load(open(sys.argv[1])):
    if os.path.realpath(entry["file"]) == sys.argv[2]:
        print(entry["directory"])
        print(entry["command"])
        break
else:
    sys.exit("compile_size.sh: " + sys.argv[2] + " is not in compile_commands.json (bench units need VELK_BUILD_BENCH)")
PY
  )
  directory=$(sed -n 1p <<<"$command")
  read -r -a words <<<"$(sed -n 2p <<<"$command")"
  args=()
  skip=0
  for w in "${words[@]}"; do
    if ((skip)); then skip=0; continue; fi
    case $w in
      -o) skip=1 ;;
      -O*|-g|-g[0-9]|-DNDEBUG) ;;
      *) args+=("$w") ;;
    esac
  done
  (cd "$directory" && /usr/bin/time -v "${args[@]}" "$opt" -DNDEBUG -o "$object" 2>"$log") || { cat "$log" >&2; exit 1; }

  seconds=$(sed -n 's/.*Elapsed (wall clock) time.*: \(.*\)/\1/p' "$log" | awk -F: '{ s = 0; for (i = 1; i <= NF; ++i) s = s * 60 + $i; printf "%.1f", s }')
  kilobytes=$(sed -n 's/.*Maximum resident set size (kbytes): *\([0-9]*\)/\1/p' "$log")
  text=$(size -A "$object" | awk '$1 ~ /^\.text/ { s += $2 } END { print s + 0 }')
  # The text of the method objects by kind (invoke; construction and registration).
  breakdown=$(nm -S -C --defined-only "$object" | python3 -c '
import sys
invoke = rest = 0
for line in sys.stdin:
    parts = line.split(None, 3)
    if len(parts) < 4 or parts[2] not in "tTwW":
        continue
    size = int(parts[1], 16)
    if "::invoke(" in parts[3] or "::call(" in parts[3] or "::construct<" in parts[3]:
        invoke += size
    else:
        rest += size
print(invoke, rest)')

  printf '%-46s compile %5s s  peak memory %4d MB  text %6s KB (invoke %6s KB, rest %6s KB)\n' \
    "${unit#"$root"/} ($opt)" "$seconds" $((kilobytes / 1024)) "$(kb "$text")" "$(kb "${breakdown% *}")" \
    "$(kb "${breakdown#* }")"
  totalSeconds=$(awk -v a="$totalSeconds" -v b="$seconds" 'BEGIN { print a + b }')
  totalText=$((totalText + text)) totalInvoke=$((totalInvoke + ${breakdown% *})) totalRest=$((totalRest + ${breakdown#* }))
  ((kilobytes > peak)) && peak=$kilobytes
  return 0
}

for u in "${units[@]}"; do measure "$u"; done
if ((${#units[@]} > 1)); then
  printf '%-46s compile %5s s  peak memory %4d MB  text %6s KB (invoke %6s KB, rest %6s KB)\n' "all ${#units[@]} units" \
    "$totalSeconds" $((peak / 1024)) "$(kb "$totalText")" "$(kb "$totalInvoke")" "$(kb "$totalRest")"
fi
if [[ -f $library ]]; then
  printf 'libvelk_factory.so: %s KB on disk, text %s KB, exported symbols (nm -D --defined-only) %s\n' \
    "$(kb "$(stat -c %s "$library")")" "$(kb "$(size -A "$library" | awk '$1 == ".text" { print $2 }')")" \
    "$(nm -D --defined-only "$library" | wc -l)"
fi
