# The display goes away in the middle of a run (the X server ends): every run notices, finishes
# its outputs and ends with 129 and one line, within moments, never spinning or dying with the
# outputs lost. Several times, since the loss can land in any of the window's calls.
source "$E2E_TOOLS/lib.bash"
# The window's call in progress when its display dies is left at once, inside the window and X
# libraries (they must not go on with a dead connection), so what that call had allocated is never
# given back: in the sanitizer build these runs are not checked for leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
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
  check_display_loss_outputs "$dir" 129 lost "round $round"
done
finish
