#!/usr/bin/env bash
# A whole run of formulas against the built-in run of the same program: `lintarshow --headless
# --curve "y = sin(x)" --curve "y = sin(4*x)"` (the rectangular screen typed as formulas) against
# `lintarshow --headless` (its whole script), and `torvashow --headless --equation "dy/dx =
# sin(x + y)"` against `torvashow --headless`. Run in pairs one after the other, so that a change
# of the machine's load touches both; prints the median of each and of the pairs' ratios. The
# formula run's extra cost is opening the formula module and compiling and evaluating the
# formulas. Reports; asserts nothing.
#
#   bash bench/formula_run.sh [BUILD_DIR] [PAIRS]     # default build/release, 100 pairs
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build/release}"
pairs="${2:-100}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
now_us() { local t=${EPOCHREALTIME/./}; echo "$t"; }

pair() {
  local program="$1"
  shift
  : >"$work/times"
  for ((i = 0; i < pairs; i++)); do
    a=$(now_us); "$build/$program/$program" --headless >/dev/null 2>&1; b=$(now_us)
    "$build/$program/$program" --headless "$@" >/dev/null 2>&1; c=$(now_us)
    echo "$((b - a)) $((c - b))" >>"$work/times"
  done
  echo "$program: built-in run median $(awk '{ print $1 }' "$work/times" | median) us;" \
    "formula run median $(awk '{ print $2 }' "$work/times" | median) us;" \
    "median of the pair ratios $(awk '{ printf "%.3f\n", $2 / $1 }' "$work/times" | median)"
}

pair lintarshow --curve "y = sin(x)" --curve "y = sin(4*x)"
pair torvashow --equation "dy/dx = sin(x + y)"
