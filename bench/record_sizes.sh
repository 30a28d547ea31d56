#!/usr/bin/env bash
# The picture size of a recording at each --record-scale, read from the files themselves: a GIF's
# logical screen (its header) and an MP4's track (its tkhd box), on EGA and on Hercules. A short
# run (one formula, one pause) is recorded each time. Reports; asserts nothing.
#
#   bash bench/record_sizes.sh [BUILD_DIR]        # default build/release, built beforehand
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build/release}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

gif_size() {  # the logical screen: two little-endian 16-bit numbers after "GIF89a"
  local -a b
  read -r -a b <<<"$(od -An -tu1 -j6 -N4 "$1")"
  echo "$((b[0] | b[1] << 8))x$((b[2] | b[3] << 8))"
}

mp4_size() {  # the video track's width and height: 16.16 fixed point at the end of tkhd (version 0)
  local at
  at=$(grep -obUaP 'tkhd' "$1" | head -n 1 | cut -d: -f1)
  local -a b
  read -r -a b <<<"$(od -An -tu1 -j $((at + 4 + 76)) -N8 "$1")"
  echo "$(((b[0] << 8) | b[1]))x$(((b[4] << 8) | b[5]))"
}

printf '%-6s %-10s %-10s %-10s %-10s\n' scale "GIF" "GIF herc" "MP4" "MP4 herc"
for scale in 1 2 3 4; do
  row=()
  for format in gif mp4; do
    for adapter in ega hercules; do
      file="$work/$adapter-$scale.$format"
      "$build/lintarshow/lintarshow" --headless --adapter "$adapter" --curve "y = x" \
        --record-scale "$scale" --record "$file" >/dev/null
      if [[ $format == gif ]]; then row+=("$(gif_size "$file")"); else row+=("$(mp4_size "$file")"); fi
    done
  done
  printf '%-6s %-10s %-10s %-10s %-10s\n' "$scale" "${row[@]}"
done
