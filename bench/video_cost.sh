#!/usr/bin/env bash
# Cost of video recordings of whole runs, against an anchor build (another build of the project,
# such as one of an earlier commit): for both programs on CGA, EGA and Hercules, MP4 and WebM, at
# each --record-scale given, the wall time, CPU time and peak memory of the whole headless
# recording run and the file's size. The two builds run one after the other in pairs, so that a
# change of the machine's load touches both; each figure is the median of the pairs, and each
# ratio (this build over the anchor) the median of the pairs' ratios. Reports; asserts nothing.
#
#   bash bench/video_cost.sh BUILD_DIR ANCHOR_BUILD_DIR [PAIRS] [SCALES] [FORMATS]
#   bash bench/video_cost.sh build/release /tmp/main-build/release 3 "1 2"
#   bash bench/video_cost.sh build/release /tmp/main-build/release 5 1 mp4   # only the MP4s
# The defaults: 3 pairs, scale 1, both formats ("mp4 webm").
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$1"
anchor="$2"
pairs="${3:-3}"
scales="${4:-1}"
formats="${5:-mp4 webm}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
cost() { python3 "$here/bench/run_cost.py" "$@"; }

printf '%-10s %-8s %-4s %-5s | %8s %8s %8s %9s | %6s %6s %6s %6s\n' program adapter fmt scale \
  "wall s" "CPU s" "peak MB" "KB" "wall x" "CPU x" "mem x" "size x"
for scale in $scales; do
  for program in lintarshow torvashow; do
    for adapter in cga ega hercules; do
      for format in $formats; do
        : >"$work/pairs"
        for ((i = 0; i < pairs; i++)); do
          args=(--headless --adapter "$adapter" --record-scale "$scale" --record)
          read -r w c m _ < <(cost "$build/$program/$program" "${args[@]}" "$work/new.$format")
          read -r aw ac am _ < <(cost "$anchor/$program/$program" "${args[@]}" "$work/old.$format")
          echo "$w $c $m $(stat -c %s "$work/new.$format") $aw $ac $am $(stat -c %s "$work/old.$format")" >>"$work/pairs"
        done
        col() { awk -v k="$1" '{ print $k }' "$work/pairs" | median; }
        ratio() { awk -v a="$1" -v b="$2" '{ printf "%.4f\n", $a / $b }' "$work/pairs" | median; }
        printf '%-10s %-8s %-4s %-5s | %8.2f %8.2f %8.0f %9.0f | %6.2f %6.2f %6.2f %6.3f\n' \
          "$program" "$adapter" "$format" "$scale" "$(col 1)" "$(col 2)" "$(awk '{ print $3 / 1024 }' "$work/pairs" | median)" \
          "$(awk '{ print $4 / 1000 }' "$work/pairs" | median)" "$(ratio 1 5)" "$(ratio 2 6)" "$(ratio 3 7)" "$(ratio 4 8)"
      done
    done
  done
done
