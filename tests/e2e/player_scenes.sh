# The scene list of both programs, and --start-at against the whole run: what a run that starts at
# a scene (or at a time) writes is, snapshot for snapshot, what the whole run shows at the same
# times, for both programs on every adapter and every scene.
source "$E2E_TOOLS/lib.bash"

# The lines of --list-scenes: number, start in ms, title, two spaces apart; the starts rise.
for prog in "$LINTARSHOW" "$TORVASHOW"; do
  name=$(basename "$prog")
  run "$prog" --list-scenes
  expect_eq "$rc" 0 "$name --list-scenes: exit code"
  n=0 previous=-1
  while IFS= read -r line; do
    n=$((n + 1))
    [[ "$line" =~ ^([0-9]+)\ \ ([0-9]+)\ \ [A-Z].*$ ]] || { fail "$name: scene line [$line]"; continue; }
    expect_eq "${BASH_REMATCH[1]}" "$n" "$name: scene number"
    ((BASH_REMATCH[2] > previous)) || fail "$name: scene $n starts at ${BASH_REMATCH[2]}, not after $previous"
    previous=${BASH_REMATCH[2]}
  done <<<"$out"
  [[ $name == lintarshow ]] && expect_eq "$n" 8 "lintarshow: scenes"
  ((n >= 6)) || fail "$name: only $n scenes"
done
run "$LINTARSHOW" --list-scenes
expect_eq "$(sed -n 3p <<<"$out")" "3  8000  Rectangular coordinates" "lintarshow scene 3"
run "$TORVASHOW" --list-scenes --adapter cga
[[ "$out" == *"A flow curve through a point"* ]] || fail "torvashow names its last flow curve scene"

# The trace records each scene's start.
run "$LINTARSHOW" --trace "$work/t.jsonl"
expect_eq "$(trace_lines "$work/t.jsonl" Scene | sed -n 3p)" \
  '{"t": 8000, "op": "Scene", "args": [3, "Rectangular coordinates"]}' "Scene trace line"

# Snapshots of a run from scene N equal those of the whole run with the same times.
compare_from() {  # program adapter start-at
  local prog=$1 adapter=$2 at=$3 name
  name=$(basename "$prog")
  local whole="$work/$name-$adapter-whole" part="$work/$name-$adapter-$at"
  [[ -d $whole ]] || run "$prog" --adapter "$adapter" --snapshots "$whole"
  run "$prog" --adapter "$adapter" --start-at "$at" --snapshots "$part"
  expect_eq "$rc" 0 "$name --adapter $adapter --start-at $at: exit code"
  local count=0 f t match
  for f in "$part"/*.png; do
    t=${f##*/}
    t=${t#*-}
    match=$(compgen -G "$whole/*-$t")
    if [[ -z $match ]]; then
      fail "$name $adapter from $at: ${f##*/} has no snapshot of the same time in the whole run"
    elif ! cmp -s "$f" "$match"; then
      fail "$name $adapter from $at: ${f##*/} differs from ${match##*/}"
    fi
    count=$((count + 1))
  done
  ((count > 0)) || fail "$name $adapter from $at: no snapshots"
  echo "$name $adapter from $at: $count snapshots equal"
}
for prog in "$LINTARSHOW" "$TORVASHOW"; do
  for adapter in cga ega hercules; do
    scenes=$("$prog" --list-scenes --adapter "$adapter" | wc -l)
    for ((s = 1; s <= scenes; s++)); do compare_from "$prog" "$adapter" "$s" >/dev/null; done
  done
done

# A start within a pause: the first snapshot is the next pause's, nothing earlier is written.
compare_from "$LINTARSHOW" ega 41.5s
first=$(ls "$work/lintarshow-ega-41.5s" | head -1)
expect_eq "$first" "0001-043005ms.png" "the first snapshot after a start at 41.5 s"
run "$LINTARSHOW" --start-at 41500ms --trace "$work/late.jsonl"
first_t=$(head -1 "$work/late.jsonl" | sed -n 's/^{"t": \([0-9]*\),.*/\1/p')
((first_t >= 41500)) || fail "a trace from 41.5 s starts at $first_t"
check_trace_shape "$work/late.jsonl" 0

# A recording from a start point begins there: its length is the timeline from the start to the
# end, and its first frame holds only until the next change (a start in a pause, at --speed 10,
# and one on the final screen).
# start | speed | format | recording's first moment in ms of the timeline
for row in "5|1|gif|21500" "41.5s|10|gif|41500" "56000ms|1|gif|56000" "5|1|mp4|21500"; do
  IFS='|' read -r at speed format from <<<"$row"
  run "$LINTARSHOW" --start-at "$at" --speed "$speed" --record "$work/from.$format" --trace "$work/from.jsonl"
  expect_eq "$rc:$err" "0:" "--start-at $at --record .$format: exit code and standard error"
  length=$(( ($(timeline_of "$work/from.jsonl") - from) * 10 / (speed * 10) ))
  if [[ $format == gif ]]; then
    "$GIF_CHECK" "$work/from.gif" --timeline "$length" >/dev/null ||
      fail "--start-at $at --speed $speed: the recording does not last the $length ms from the start"
  else
    "$VIDEO_CHECK" "$work/from.mp4" --timeline "$length" >/dev/null ||
      fail "--start-at $at: the video does not last the $length ms from the start"
  fi
done

# Starts that point nowhere: one line, exit 2, nothing written.
for bad in 0 9 99s 57000ms 1.5 -3 3x 1e3s; do
  run "$LINTARSHOW" --start-at "$bad" --trace "$work/bad.jsonl"
  expect_eq "$rc" 2 "--start-at $bad: exit code"
  [[ "$err" == "lintarshow: --start-at"* ]] || fail "--start-at $bad: message [$err]"
  [[ -e "$work/bad.jsonl" ]] && fail "--start-at $bad left a trace"
done

finish
