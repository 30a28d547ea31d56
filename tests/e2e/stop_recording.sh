# A windowed run that is stopped: SIGINT ends it with 130, SIGTERM with 143, closing the window
# with 0, each at once; the recording then holds what was shown until the stop and is valid.
source "$E2E_TOOLS/lib.bash"
start_xvfb

stop_run() {  # how expected-code
  local how=$1 expected=$2
  local dir="$work/$how"
  mkdir -p "$dir"
  local start; start=$(date +%s%N)
  "$LINTARSHOW" --record "$dir/run.gif" --trace "$dir/trace.jsonl" --snapshots "$dir/snaps" --window-scale 1 \
    >/dev/null 2>"$dir/stderr" &
  local pid=$!
  case $how in
    close) "$WINDOW_CHECK" --title lintarshow --close-after 1500 --timeout 30 || fail "could not close the window" ;;
    *) sleep 1.5; kill -s "$how" $pid ;;
  esac
  wait $pid
  local code=$?
  local took=$((($(date +%s%N) - start) / 1000000))
  [[ $code == "$expected" ]] || fail "$how: exit code $code, expected $expected ($(cat "$dir/stderr"))"
  (( took < 4000 )) || fail "$how: the run went on for $took ms after the stop"
  local timeline; timeline=$(timeline_of "$dir/trace.jsonl")
  [[ -n $timeline ]] || fail "$how: the trace has no Exit line"
  # The title's pause (4 s from 0) was on show for most of the 1.5 s: the outputs end there.
  (( timeline >= 500 )) || fail "$how: the outputs end at $timeline ms, not where the screen stood"
  tail -n 1 "$dir/trace.jsonl" | grep -q "\"args\": \[$expected\]" || fail "$how: the trace's Exit line lacks the code"
  "$GIF_CHECK" "$dir/run.gif" --timeline "$timeline" --snapshots "$dir/snaps" --trace "$dir/trace.jsonl" || fail "$how: the recording is not valid"
  ls "$dir" | grep -q partial && fail "$how: a temporary file was left behind"
  echo "$how: exit $code after $took ms, timeline $timeline ms"
}

stop_run INT 130
stop_run TERM 143
stop_run close 0

# A video being encoded on threads of its own when the stop comes: the signal still ends the run
# at once, and the video is whole and lasts until the stop.
dir="$work/video"
mkdir -p "$dir"
"$LINTARSHOW" --record "$dir/run.mp4" --trace "$dir/trace.jsonl" --window-scale 1 >/dev/null 2>"$dir/stderr" &
pid=$!
sleep 2
start=$(date +%s%N)
kill -s INT $pid
wait $pid
code=$?
took=$((($(date +%s%N) - start) / 1000000))
expect_eq "$code" 130 "video: exit code ($(cat "$dir/stderr"))"
(( took < 4000 )) || fail "video: the run went on for $took ms after the stop"
timeline=$(timeline_of "$dir/trace.jsonl")
(( timeline >= 1000 )) || fail "video: the outputs end at $timeline ms, not where the screen stood"
"$VIDEO_CHECK" "$dir/run.mp4" --timeline "$timeline" || fail "video: the recording is not valid"
ls "$dir" | grep -q partial && fail "video: a temporary file was left behind"
finish
