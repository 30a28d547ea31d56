#!/usr/bin/env bash
# The GIF recordings of whole runs against Debian's general GIF optimiser: for both programs on
# CGA, EGA and Hercules at --record-scale 1, our file's size, the size of `gifsicle -O3` of it,
# whether every decoded frame of the two is the same picture for the same time, and the wall
# time of the whole recording run (median of 5; the run itself without recording takes a few
# milliseconds). Reports; asserts nothing.
#
#   bash bench/gif_size.sh [BUILD_DIR]        # default build/release, built beforehand
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build/release}"
command -v gifsicle >/dev/null || { echo "gif_size: gifsicle is not installed (scripts/install-deps)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

source "$here/bench/wall_time.bash"

printf '%-10s %-9s %9s %9s %7s %-14s %8s\n' program adapter ours gifsicle margin frames "run ms"
for program in lintarshow torvashow; do
  for adapter in cga ega hercules; do
    bin="$build/$program/$program"
    gif="$work/$program-$adapter.gif"
    ms=$(median_ms 5 "$bin" --headless --adapter "$adapter" --record "$gif")
    gifsicle -O3 "$gif" -o "$work/optimised.gif"
    ours=$(stat -c %s "$gif")
    theirs=$(stat -c %s "$work/optimised.gif")
    if "$build/tests/gif_check" "$gif" --same-frames "$work/optimised.gif" >/dev/null 2>"$work/why"; then
      same="all the same"
    else
      same="DIFFER: $(cat "$work/why")"
    fi
    printf '%-10s %-9s %9d %9d %+6.1f%% %-14s %8d\n' "$program" "$adapter" "$ours" "$theirs" \
      "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { print 100 * (a - b) / b }')" "$same" "$ms"
  done
done
