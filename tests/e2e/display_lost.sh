# The display goes away in the middle of a run (the X server ends): every run notices, finishes
# its outputs and ends with 129 and one line, within moments, never spinning or dying with the
# outputs lost. Several times, since the loss can land in any of the window's calls.
source "$E2E_TOOLS/lib.bash"
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 0; }

for round in 1 2 3 4 5; do
  dir="$work/round$round"
  mkdir -p "$dir"
  : >"$dir/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>/dev/null &
  xpid=$!
  for ((i = 0; i < 500; i++)); do [[ -s $dir/display ]] && break; sleep 0.01; done
  DISPLAY=":$(tr -d '\n' <"$dir/display")" "$LINTARSHOW" --window-scale 1 --record "$dir/run.gif" \
    --trace "$dir/trace.jsonl" >/dev/null 2>"$dir/stderr" &
  pid=$!
  sleep "1.$((round * 17 % 10))"
  kill "$xpid"
  wait "$xpid" 2>/dev/null
  # Ended within a few seconds: never spinning on the dead connection.
  for ((i = 0; i < 100; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "round $round: the run went on after the display had gone"
    continue
  fi
  wait "$pid"
  code=$?
  expect_eq "$code" 129 "round $round: exit code"
  expect_eq "$(wc -l <"$dir/stderr")" 1 "round $round: lines on standard error ($(cat "$dir/stderr"))"
  grep -q "went away" "$dir/stderr" || fail "round $round: the line does not say the display went away: $(cat "$dir/stderr")"
  check_trace_shape "$dir/trace.jsonl" 129
  t=$(timeline_of "$dir/trace.jsonl")
  "$GIF_CHECK" "$dir/run.gif" --timeline "$t" >/dev/null || fail "round $round: the recording is not whole"
  ls "$dir" | holds partial && fail "round $round: a temporary file was left"
done
finish
