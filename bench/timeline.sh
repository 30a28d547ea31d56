#!/usr/bin/env bash
# The timeline of each program's script on CGA, EGA and Hercules, read from a trace: its length,
# the time in pauses and the time the gliding cursor takes (its steps at the default delay).
# Reports milliseconds; asserts nothing.
#
#   bash bench/timeline.sh [BUILD_DIR]        # default build/release, built beforehand
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build/release}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

printf '%-10s %-9s %9s %9s %9s\n' program adapter total pauses glides
for program in lintarshow torvashow; do
  for adapter in cga ega hercules; do
    trace="$work/$program-$adapter.jsonl"
    "$build/$program/$program" --headless --adapter "$adapter" --trace "$trace" >/dev/null
    total=$(tail -n 1 "$trace" | sed -n 's/^{"t": \([0-9]*\),.*/\1/p')
    pauses=$(grep -o '"op": "Pause", "args": \[[0-9]*\]' "$trace" | grep -o '[0-9]*\]' | tr -d ']' |
      awk '{ s += $1 } END { print s + 0 }')
    printf '%-10s %-9s %9s %9s %9s\n' "$program" "$adapter" "$total" "$pauses" "$((total - pauses))"
  done
done
