#!/usr/bin/env bash
# lintarshow with a trace on each adapter: no waiting, nothing on stdout, the title and product
# panels at the adapter's line positions, both 4000 ms pauses, and the ending.
source "$E2E_TOOLS/lib.bash"

# adapter | detection ret | kind, mode of the scenes | title panel y | product panel y
cases=(
  "ega|3, 1|3, 1|50 94 138 182 226 270|80 124 168"
  "ega64|4, 1|3, 1|50 94 138 182 226 270|80 124 168"
  "hercules|7, 0|7, 0|50 94 138 182 226 270|80 124 168"
  "cga|1, 4|1, 2|50 70 90 110 130 150|80 100 120"
  "vga|9, 2|1, 2|50 70 90 110 130 150|80 100 120"
)

for c in "${cases[@]}"; do
  IFS='|' read -r adapter detected opened title product <<<"$c"
  trace="$work/$adapter.jsonl"
  run "$LINTARSHOW" --adapter "$adapter" --trace "$trace"
  expect_eq "$rc" 0 "$adapter: exit code"
  expect_eq "$out" "" "$adapter: standard output"
  expect_eq "$err" "" "$adapter: standard error"
  [[ -f "$trace" ]] || { fail "$adapter: no trace written"; continue; }
  check_trace_shape "$trace" 0

  # Detection, then every scene opened in the profile's kind and colour mode.
  expect_eq "$(trace_lines "$trace" OpenGraphics | head -1 | grep -o '"ret": \[.*\]')" "\"ret\": [$detected]" \
    "$adapter: detection"
  split_at_pauses "$trace" "$work/$adapter.scene"
  for scene in 1 2; do
    expect_eq "$(trace_lines "$work/$adapter.scene.$scene" OpenGraphics | tail -1 | grep -o '"args": \[[^]]*\]')" \
      "\"args\": [$opened]" "$adapter: scene $scene opens"
  done

  expect_eq "$(trace_args "$work/$adapter.scene.1" MovePen 1 | joined)" "$title" "$adapter: title panel y"
  expect_eq "$(trace_args "$work/$adapter.scene.1" MovePen 0 | joined)" "0 0 0 0 8 8" "$adapter: title panel x"
  expect_eq "$(trace_lines "$work/$adapter.scene.1" DrawText | wc -l)" 6 "$adapter: title panel lines"
  expect_eq "$(trace_args "$work/$adapter.scene.2" MovePen 1 | joined)" "$product" "$adapter: product panel y"
  expect_eq "$(trace_args "$trace" Pause 0 | head -2 | joined)" "4000 4000" "$adapter: first pauses"
  expect_eq "$(trace_lines "$work/$adapter.scene.2" Pause | grep -o '"t": [0-9]*')" '"t": 4000' \
    "$adapter: second pause begins at 4000 ms"

  expect_eq "$(trace_tail_ops "$trace" 3)" "CloseGraphics SetTextScreen Exit " "$adapter: ending"
  expect_eq "$(tail -n 2 "$trace" | head -1 | grep -o '"args": \[[^]]*\]')" '"args": [2]' "$adapter: text mode"

  # Played at once: far less wall time than the virtual time of the run.
  last_t=$(tail -n 1 "$trace" | grep -o '"t": [0-9]*' | grep -o '[0-9]*$')
  ((last_t >= 8000)) || fail "$adapter: virtual time at the end is only $last_t ms"
  ((elapsed_ms * 4 < last_t)) || fail "$adapter: took $elapsed_ms ms of wall time for $last_t ms of virtual time"
done

# With no option at all the program plays the same way and prints nothing.
run "$LINTARSHOW"
expect_eq "$rc" 0 "no option: exit code"
expect_eq "$out" "" "no option: standard output"

finish
