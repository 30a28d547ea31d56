# A windowed run that is stopped: SIGINT ends it with 130, SIGTERM with 143, closing the window
# with 0, each at once; the recording then holds what was shown until the stop and is valid. A
# window that another client destroys, or whose connection it kills, is closed too: 0, no line.
source "$E2E_TOOLS/lib.bash"
start_xvfb

# Finds the program's window and hands it to another client's way of ending it, after 1.5 s.
from_outside() {  # destroy|windowclose|windowkill
  if [[ $1 == destroy ]]; then
    "$WINDOW_CHECK" --title lintarshow --destroy-after 1500 --timeout 30 || fail "could not destroy the window"
    return
  fi
  local win="" i
  for ((i = 0; i < 300; i++)); do
    win=$(xdotool search --onlyvisible --name '^lintarshow' 2>/dev/null | head -n 1)
    [[ -n $win ]] && break
    sleep 0.05
  done
  [[ -n $win ]] || { fail "$1: no window appeared"; return; }
  sleep 1.5
  xdotool "$1" "$win" || fail "$1: xdotool refused"
}

stop_run() {  # how expected-code [more options]
  local how=$1 expected=$2
  local dir="$work/$how${3:+-${3#--}}"
  mkdir -p "$dir"
  "$LINTARSHOW" --record "$dir/run.gif" --trace "$dir/trace.jsonl" --snapshots "$dir/snaps" --window-scale 1 \
    "${@:3}" >/dev/null 2>"$dir/stderr" &
  local pid=$!
  case $how in
    close) "$WINDOW_CHECK" --title lintarshow --close-after 1500 --timeout 30 || fail "could not close the window" ;;
    destroy | windowclose | windowkill) from_outside "$how" ;;
    *)
      # 1.5 s after the window is up: on a busy machine the start alone can take a second.
      "$WINDOW_CHECK" --title lintarshow --wait-after 1500 --timeout 30 || fail "$how: no window appeared"
      kill -s "$how" $pid
      ;;
  esac
  # Timed from the stop: the start's own time is no part of it.
  local start; start=$(date +%s%N)
  wait $pid
  local code=$?
  local took=$((($(date +%s%N) - start) / 1000000))
  [[ $code == "$expected" ]] || fail "$how: exit code $code, expected $expected ($(cat "$dir/stderr"))"
  [[ $expected != 0 || ! -s $dir/stderr ]] || fail "$how: lines on standard error: $(cat "$dir/stderr")"
  (( took < 4000 )) || fail "$how: the run went on for $took ms after the stop"
  local timeline; timeline=$(timeline_of "$dir/trace.jsonl")
  [[ -n $timeline ]] || fail "$how: the trace has no Exit line"
  # The title's pause (4 s from 0) was on show for most of the 1.5 s: the outputs end there.
  (( timeline >= 500 )) || fail "$how: the outputs end at $timeline ms, not where the screen stood"
  tail -n 1 "$dir/trace.jsonl" | holds "\"args\": \[$expected\]" || fail "$how: the trace's Exit line lacks the code"
  "$GIF_CHECK" "$dir/run.gif" --timeline "$timeline" --snapshots "$dir/snaps" --trace "$dir/trace.jsonl" || fail "$how: the recording is not valid"
  ls "$dir" | holds partial && fail "$how: a temporary file was left behind"
  echo "$how: exit $code after $took ms, timeline $timeline ms"
}

stop_run INT 130
stop_run TERM 143
stop_run close 0
stop_run destroy 0
stop_run destroy 0 --loop
if command -v xdotool >/dev/null; then
  stop_run windowclose 0
  stop_run windowclose 0 --loop
  stop_run windowkill 0
else
  echo "skip  xdotool windowclose and windowkill: xdotool is not installed"
fi

# A video being encoded on threads of its own when the stop comes: the signal still ends the run
# at once, and the video is whole and lasts until the stop.
dir="$work/video"
mkdir -p "$dir"
"$LINTARSHOW" --record "$dir/run.mp4" --trace "$dir/trace.jsonl" --window-scale 1 >/dev/null 2>"$dir/stderr" &
pid=$!
"$WINDOW_CHECK" --title lintarshow --wait-after 2000 --timeout 30 || fail "video: no window appeared"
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
ls "$dir" | holds partial && fail "video: a temporary file was left behind"
finish
