#!/usr/bin/env bash
# Instructions per call of the call-overhead cases (a)-(d), counted by
# valgrind's callgrind, so that results compare across machines.
#
#   bench/instructions.sh [BUILD_DIR] [CALLS]     default: build/default, 20000 calls
#
# Each case runs twice (CALLS/10 and CALLS calls); the difference of the two
# totals over the difference of the calls is the cost of one call, without
# start-up and set-up.
#
# Goals, checked after the table (the exit status stays 0; bench/RESULTS.md
# keeps the figures): for the int(int) member, the framework's invoke (b) at
# most 200 instructions, the host's full dispatch by name (d) at most 2000.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/default}
calls=${2:-20000}
program=$build/bin/velk_bench_calls
if [[ ! -x $program ]]; then
  echo "instructions.sh: $program not found; build the benchmarks first (cmake --build --preset default)" >&2
  exit 1
fi
command -v valgrind >/dev/null || { echo "instructions.sh: valgrind is not installed" >&2; exit 1; }

few=$((calls / 10))
total() {  # FUNCTION PATH N -> instructions collected
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$program" "$1" "$2" "$3" 2>&1 >/dev/null |
    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}

functions=("int(int) member" "double(double,double,double) static" "std::string() static" "int(Counter const*) member"
           "int() tester getter" "int const&() tester getter" "std::string() tester getter"
           "std::string const&() tester getter"
           "matrix staticMethod0" "matrix staticMethod1" "matrix staticMethod10" "matrix staticMethod20"
           "matrix method0" "matrix method1" "matrix method10" "matrix method20")
goal_b=200
goal_d=2000
printf '%-38s %10s %10s %10s %10s  %8s\n' "instructions per call" "(a)" "(b)" "(c)" "(d)" "(b)/(c)"
for f in "${!functions[@]}"; do
  per=()
  for p in 0 1 2 3; do
    lo=$(total "$f" "$p" "$few")
    hi=$(total "$f" "$p" "$calls")
    per+=("$(( (hi - lo) / (calls - few) ))")
  done
  ratio=$(awk -v b="${per[1]}" -v c="${per[2]}" 'BEGIN { printf "%.3f", (c > 0 ? b / c : 0) }')
  printf '%-38s %10s %10s %10s %10s  %8s\n' "${functions[$f]}" "${per[0]}" "${per[1]}" "${per[2]}" "${per[3]}" "$ratio"
  if [[ $f == 0 ]]; then int_b=${per[1]}; int_d=${per[3]}; fi
done
verdict() { if (( $1 <= $2 )); then echo "met"; else echo "NOT MET"; fi; }
printf '\ngoal (b) int(int) member <= %s: %s (%s)\n' "$goal_b" "$int_b" "$(verdict "$int_b" "$goal_b")"
printf 'goal (d) int(int) member <= %s: %s (%s)\n' "$goal_d" "$int_d" "$(verdict "$int_d" "$goal_d")"
