#!/usr/bin/env bash
# Compile time, peak compiler memory and text size of the signature-matrix unit
# (bench/signature_unit.cpp: 187 method objects declared with the define*
# helpers), and the number of symbols libvelk_factory.so exports.
#
#   bench/compile_size.sh [BUILD_DIR] [OPT]      default: build/default, -O2
#
# The unit is compiled with its command from BUILD_DIR/compile_commands.json,
# its optimisation and debug flags replaced by OPT (no -g), under /usr/bin/time -v.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/default}
opt=${2:--O2}
commands=$build/compile_commands.json
library=$build/lib/libvelk_factory.so
[[ -f $commands ]] || { echo "compile_size.sh: $commands not found; configure first" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "compile_size.sh: /usr/bin/time is not installed" >&2; exit 1; }

unit=$root/bench/signature_unit.cpp
command=$(python3 - "$commands" "$unit" <<'PY'
import json, shlex, sys
for entry in json.load(open(sys.argv[1])):
    if entry["file"] == sys.argv[2]:
        print(entry["directory"])
        print(entry["command"])
        break
else:
    sys.exit("compile_size.sh: the unit is not in compile_commands.json (build with VELK_BUILD_BENCH)")
PY
)
directory=$(sed -n 1p <<<"$command")
read -r -a words <<<"$(sed -n 2p <<<"$command")"
object=$(mktemp --suffix=.o)
log=$(mktemp)
trap 'rm -f "$object" "$log"' EXIT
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
exported=-
if [[ -f $library ]]; then
  exported=$(nm -D --defined-only "$library" | wc -l)
fi

printf 'signature unit (%s)  compile %s s  peak memory %d MB  text %.1f KB (invoke %.1f KB, rest %.1f KB)\n' \
  "$opt" "$seconds" $((kilobytes / 1024)) "$(awk -v t="$text" 'BEGIN { print t / 1024 }')" \
  "$(awk -v t="${breakdown% *}" 'BEGIN { print t / 1024 }')" "$(awk -v t="${breakdown#* }" 'BEGIN { print t / 1024 }')"
printf 'libvelk_factory.so exported symbols (nm -D --defined-only): %s\n' "$exported"
