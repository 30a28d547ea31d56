#!/usr/bin/env bash
# Both programs in explore mode, driven headless by --keys: the run ends with exit code 0 when the
# keys are done, each move is one cursor delay and nothing else takes time, and the trace shows
# what the keys did (the box where it was walked to over the enlargement and again over its parent;
# the flow curve through the crosshair's point).
source "$E2E_TOOLS/lib.bash"

walk="shift+right*30 shift+down*14"  # to (300, 140), the script's first box and first point on EGA

trace="$work/lintarshow.jsonl"
run "$LINTARSHOW" --adapter ega --explore --keys "$walk enter backspace" --trace "$trace"
expect_eq "$rc" 0 "lintarshow: exit code"
expect_eq "$out" "" "lintarshow: standard output"
expect_eq "$err" "" "lintarshow: standard error"
if [[ -f "$trace" ]]; then
  check_trace_shape "$trace" 0
  expect_eq "$(trace_lines "$trace" CursorDelay | wc -l)" 44 "lintarshow: one cursor delay per move"
  expect_eq "$(trace_lines "$trace" Pause | wc -l)" 0 "lintarshow: no pause"
  expect_eq "$(tail -1 "$trace" | grep -o '"t": [0-9]*')" '"t": 660' "lintarshow: 44 moves of 15 ms"
  # Detection's two, the first colour screen, the curve-pair screen, the enlargement, the parent.
  expect_eq "$(trace_lines "$trace" OpenGraphics | wc -l)" 6 "lintarshow: screens opened"
  expect_eq "$(trace_lines "$trace" DrawRectangle | tail -2 | grep -o '"args": \[[^]]*\]' | joined)" \
    '"args": [300, 140, 426, 208] "args": [300, 140, 426, 208]' "lintarshow: the box over the child and the parent"
else
  fail "lintarshow: no trace written"
fi

trace="$work/torvashow.jsonl"
run "$TORVASHOW" --adapter ega --explore --keys "$walk enter" --trace "$trace"
expect_eq "$rc" 0 "torvashow: exit code"
expect_eq "$out" "" "torvashow: standard output"
if [[ -f "$trace" ]]; then
  check_trace_shape "$trace" 0
  expect_eq "$(trace_lines "$trace" CursorDelay | wc -l)" 44 "torvashow: one cursor delay per move"
  expect_eq "$(trace_lines "$trace" DrawLine | grep -c '"args": \[300, 140, 305, 139\]')" 1 \
    "torvashow: the flow curve's first piece to the right"
else
  fail "torvashow: no trace written"
fi

finish
