#!/usr/bin/env bash
# Video recordings of whole runs: for both programs on CGA, EGA and Hercules at --record-scale 1,
# the size of the MP4 and of the WebM and the wall time of the whole headless recording run
# (median of 3). Reports; asserts nothing.
#
#   bash bench/video_time.sh [BUILD_DIR]        # default build/release, built beforehand
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build/release}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

source "$here/bench/wall_time.bash"

printf '%-10s %-9s %10s %8s %10s %8s\n' program adapter "MP4 bytes" "ms" "WebM bytes" "ms"
for program in lintarshow torvashow; do
  for adapter in cga ega hercules; do
    bin="$build/$program/$program"
    row=()
    for format in mp4 webm; do
      file="$work/$program-$adapter.$format"
      ms=$(median_ms 3 "$bin" --headless --adapter "$adapter" --record "$file")
      row+=("$(stat -c %s "$file")" "$ms")
    done
    printf '%-10s %-9s %10s %8s %10s %8s\n' "$program" "$adapter" "${row[@]}"
  done
done
