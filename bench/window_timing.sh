#!/usr/bin/env bash
# Measures windowed runs at --speed 1: the wall time of a plain run against the timeline, then in
# a second run (whose snapshots show when each pause begins; the trace of a headless run gives its
# length) the CPU the process uses during its pauses (from /proc, sampled from the start of each
# pause of 1 s or more to just before its end). Needs a display (e.g. Xvfb :N and DISPLAY=:N) and
# a release build.
#
#   bash bench/window_timing.sh build/release/lintarshow/lintarshow [options...]
set -euo pipefail
bin=$1; shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" --headless --trace "$work/trace.jsonl" "$@" >/dev/null
timeline=$(tail -n 1 "$work/trace.jsonl" | sed -n 's/^{"t": \([0-9]*\),.*/\1/p')
ticks=$(getconf CLK_TCK)
# The length of each pause by the time it begins.
declare -A length
while read -r t ms; do
  if [[ -z ${length[$t]:-} ]] && ((ms > 0)); then length[$t]=$ms; fi
done < <(sed -n 's/^{"t": \([0-9]*\), "op": "Pause", "args": \[\([0-9]*\)\]}$/\1 \2/p' "$work/trace.jsonl")

start=$(date +%s%N)
"$bin" --speed 1 "$@" >/dev/null
end=$(date +%s%N)

"$bin" --speed 1 --snapshots "$work/snaps" "$@" >/dev/null &
pid=$!
declare -A seen
pause_ms=0 pause_ticks=0
cpu() { awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null || echo -1; }
while kill -0 $pid 2>/dev/null; do
  for f in "$work"/snaps/*ms.png; do
    [[ -e $f && -z ${seen[$f]:-} ]] || continue
    seen[$f]=1
    t=$(basename "$f" | sed -n 's/^[0-9]*-\([0-9]*\)ms.png$/\1/p')
    len=${length[$((10#$t))]:-0}
    (( len >= 1000 )) || continue
    sleep 0.05
    a=$(cpu); t0=$(date +%s%N)
    sleep "$(awk -v l="$len" 'BEGIN { print (l - 200) / 1000 }')"
    b=$(cpu); t1=$(date +%s%N)
    (( a >= 0 && b >= 0 )) || continue
    pause_ticks=$((pause_ticks + b - a))
    pause_ms=$((pause_ms + (t1 - t0) / 1000000))
  done
  sleep 0.005
done
wait $pid
wall=$(((end - start) / 1000000))
awk -v w="$wall" -v t="$timeline" -v pt="$pause_ticks" -v pm="$pause_ms" -v hz="$ticks" 'BEGIN {
  printf "timeline %d ms, wall %d ms, over by %d ms (%.2f %%); CPU in %d ms of pauses: %.0f ms (%.2f %% of one core)\n",
         t, w, w - t, 100 * (w - t) / t, pm, 1000 * pt / hz, pm ? 100 * (1000 * pt / hz) / pm : 0 }'
