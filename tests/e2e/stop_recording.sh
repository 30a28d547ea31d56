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
  tail -n 1 "$dir/trace.jsonl" | grep -q "\"args\": \[$expected\]" || fail "$how: the trace's Exit line lacks the code"
  "$GIF_CHECK" "$dir/run.gif" --timeline "$timeline" --snapshots "$dir/snaps" --trace "$dir/trace.jsonl" || fail "$how: the recording is not valid"
  ls "$dir" | grep -q partial && fail "$how: a temporary file was left behind"
  echo "$how: exit $code after $took ms, timeline $timeline ms"
}

stop_run INT 130
stop_run TERM 143
stop_run close 0
finish
