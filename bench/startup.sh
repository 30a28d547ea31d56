#!/usr/bin/env bash
# Start-up cost: `lintarshow --headless` (which plays its whole script in a few milliseconds)
# against an empty C program, in pairs run one after the other so that a change of the
# machine's speed touches both; prints the median of each and of the ratio, and how many shared
# libraries the program maps. Reports; asserts nothing.
#
#   bash bench/startup.sh [BUILD_DIR] [PAIRS]     # default build/release, 200 pairs
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build/release}"
pairs="${2:-200}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'int main(void) { return 0; }\n' >"$work/empty.c"
cc -O2 -o "$work/empty" "$work/empty.c"
program="$build/lintarshow/lintarshow"

now_us() { local t=${EPOCHREALTIME/./}; echo "$t"; }
: >"$work/times"
for ((i = 0; i < pairs; i++)); do
  a=$(now_us); "$program" --headless >/dev/null 2>&1; b=$(now_us)
  "$work/empty" >/dev/null 2>&1; c=$(now_us)
  echo "$((b - a)) $((c - b))" >>"$work/times"
done
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
demo=$(awk '{ print $1 }' "$work/times" | median)
empty=$(awk '{ print $2 }' "$work/times" | median)
ratio=$(awk '{ printf "%.3f\n", $1 / $2 }' "$work/times" | median)
libs=$(LD_TRACE_LOADED_OBJECTS=1 "$program" | grep -c '=>' || true)
echo "lintarshow --headless: median ${demo} us; empty C program: median ${empty} us; median of the pair ratios: ${ratio}"
echo "shared libraries mapped at start: ${libs}"
