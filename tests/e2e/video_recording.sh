#!/usr/bin/env bash
# Video recordings of the real binaries: MP4 and WebM decode as standard H.264 and VP9 streams,
# last the timeline to the millisecond (a quarter of it with --speed 4) and show the very screens
# of the run; the format comes from the extension, and an unknown one is refused at the start;
# a run that shows nothing leaves no recording; an output that fails during the run ends with
# 74 and leaves nothing; a program without its video module says so at the start.
source "$E2E_TOOLS/lib.bash"
: "${VIDEO_CHECK:?set by ctest}"

timeline() { tail -n 1 "$1" | sed -n 's/^{"t": \([0-9]*\), "op": "Exit".*/\1/p'; }

for pair in "lintarshow ega mp4" "torvashow cga webm" "lintarshow hercules webm" "torvashow ega mp4"; do
  read -r name adapter format <<<"$pair"
  bin=$LINTARSHOW
  [[ $name == torvashow ]] && bin=$TORVASHOW
  dir="$work/$name-$adapter-$format"
  mkdir -p "$dir"
  "$bin" --headless --adapter "$adapter" --record "$dir/run.$format" \
    --trace "$dir/trace.jsonl" --snapshots "$dir/snaps" </dev/null >/dev/null 2>"$dir/stderr"
  rc=$?
  expect_eq "$rc" 0 "$name $adapter $format: exit code"
  expect_eq "$(cat "$dir/stderr")" "" "$name $adapter $format: standard error"
  "$VIDEO_CHECK" "$dir/run.$format" --timeline "$(timeline "$dir/trace.jsonl")" \
    --snapshots "$dir/snaps" --trace "$dir/trace.jsonl" ||
    fail "$name $adapter $format: the video does not check"
  ls "$dir" | holds partial && fail "$name $adapter $format: a temporary file was left behind"
done

# --speed 4: a quarter of the timeline, the same pictures at a quarter of the times.
dir="$work/speed"
mkdir -p "$dir"
"$TORVASHOW" --headless --speed 4 --record "$dir/RUN.WEBM" --trace "$dir/trace.jsonl" --snapshots "$dir/snaps" \
  </dev/null >/dev/null 2>&1 || fail "--speed 4 recording run"
"$VIDEO_CHECK" "$dir/RUN.WEBM" --timeline "$(timeline "$dir/trace.jsonl")" --speed 4 \
  --snapshots "$dir/snaps" --trace "$dir/trace.jsonl" ||
  fail "--speed 4: the video does not last a quarter of the timeline"

# An unknown extension: one line naming the formats, exit 2, nothing written.
run "$LINTARSHOW" --record "$work/run.avi"
expect_eq "$rc" 2 "--record run.avi: exit code"
[[ $err == *".gif, .mp4 or .webm"* ]] || fail "--record run.avi: standard error [$err]"
[[ -e $work/run.avi ]] && fail "--record run.avi: a file was written"

# Nothing shown (the adapter cannot be opened, exit 1 at 0 ms): no recording of any kind.
for format in gif mp4 webm; do
  run "$LINTARSHOW" --adapter mcga --record "$work/none.$format"
  expect_eq "$rc" 1 "--adapter mcga --record none.$format: exit code"
  [[ $err == "lintarshow: graphics could not be started: "* ]] || fail "--adapter mcga --record none.$format: [$err]"
  ls "$work" | holds "^none\." && fail "--adapter mcga left a recording: $(ls "$work" | grep '^none\.')"
done

# The finished video goes to a device that is full: exit 74, one line, no file.
ln -s /dev/full "$work/full.mp4"
run "$TORVASHOW" --record "$work/full.mp4"
expect_eq "$rc" 74 "--record full.mp4: exit code"
expect_eq "$err" "torvashow: cannot write $work/full.mp4: No space left on device" "--record full.mp4: standard error"

# A copy of the program without the modules beside it or in ../lib/tessolaverdine: refused at the
# start, while a GIF still records.
mkdir -p "$work/alone/bin"
cp "$LINTARSHOW" "$work/alone/bin/lintarshow"
for pair in "mp4 mp4_stream.so" "webm webm_stream.so"; do
  read -r format module <<<"$pair"
  run "$work/alone/bin/lintarshow" --record "$work/alone/run.$format"
  expect_eq "$rc" 2 "without the module, $format: exit code"
  [[ $err == "lintarshow: cannot record $work/alone/run.$format: cannot find the module $module"* ]] ||
    fail "without the module, $format: standard error [$err]"
  [[ ! -e $work/alone/run.$format ]] || fail "without the module, $format: a file was left"
done
run "$work/alone/bin/lintarshow" --record "$work/alone/run.gif"
expect_eq "$rc" 0 "without the module, a GIF: exit code"

finish
