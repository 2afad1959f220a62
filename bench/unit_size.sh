#!/usr/bin/env bash
# Preprocessed size and compile time of binding units, with the flags of the
# default build (build/default/compile_commands.json must exist).
#   bench/unit_size.sh [source ...]    (default: two sample units)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
db=$root/build/default/compile_commands.json
[ -f "$db" ] || { echo "configure the default preset first" >&2; exit 1; }
[ $# -gt 0 ] || set -- samples/graph_tree_enum_prop/prop.cpp samples/values_strings_containers/vfdt_vfvt.cpp
printf '%-52s %12s %10s %9s\n' unit "preprocessed" lines "-O2 (s)"
for src in "$@"; do
    cmd=$(python3 - "$db" "$root/$src" <<'PY'
import json, sys
for e in json.load(open(sys.argv[1])):
    if e['file'] == sys.argv[2]:
        c = e['command'].split(' -o ')[0]
        print(c)
        break
PY
)
    [ -n "$cmd" ] || { echo "no compile command for $src" >&2; exit 1; }
    cd "$root/build/default"
    bytes=$($cmd -E "$root/$src" | wc -c)
    lines=$($cmd -E -P "$root/$src" | wc -l)
    best=
    for _ in 1 2 3; do
        start=$(date +%s.%N)
        $cmd -c "$root/$src" -o /dev/null
        t=$(echo "$(date +%s.%N) - $start" | bc)
        if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" = 1 ]; then best=$t; fi
    done
    printf '%-52s %12s %10s %9.2f\n' "$src" "$bytes" "$lines" "$best"
done
