#!/usr/bin/env bash
# lintarshow plays all eight scenes on each adapter: exit 0, nothing on standard output or error,
# the script's pauses in order, one cursor delay per box step, and the closing screen's texts.
source "$E2E_TOOLS/lib.bash"

pauses="4000 4000 500 2500 4000 2500 4000 2500 4000 2500 1000 4000 300 2000 1500 1500 1500 2000 2000 1200 5000"

# adapter | box steps of the five glides: x div 10 + x mod 10 + y div 5 + y mod 5 for each corner
cases=(
  "cga|$(((15 + 16) * 2 + (12 + 4) + (6 + 20) + (15 + 3 + 20)))"
  "ega|$(((30 + 28) * 2 + (24 + 7) + (12 + 35) + (37 + 7 + 43 + 4)))"
  "hercules|$(((33 + 8 + 27 + 4) * 2 + (27 + 7) + (13 + 5 + 37 + 4) + (36 + 9 + 32 + 2)))"
)

for c in "${cases[@]}"; do
  IFS='|' read -r adapter steps <<<"$c"
  trace="$work/$adapter.jsonl"
  run "$LINTARSHOW" --adapter "$adapter" --headless --trace "$trace"
  expect_eq "$rc" 0 "$adapter: exit code"
  expect_eq "$out" "" "$adapter: standard output"
  expect_eq "$err" "" "$adapter: standard error"
  check_trace_shape "$trace" 0

  expect_eq "$(trace_args "$trace" Pause 0 | joined)" "$pauses" "$adapter: pauses"
  delays=$(trace_lines "$trace" CursorDelay | wc -l)
  expect_eq "$delays" "$steps" "$adapter: cursor steps"
  end_t=$(tail -n 1 "$trace" | grep -o '"t": [0-9]*' | grep -o '[0-9]*$')
  expect_eq "$end_t" "$((52500 + 15 * steps))" "$adapter: virtual time at the end"

  # The texts of the last screen, after its glide: the readout of the box corner, which sits on
  # the crossing of y = x/7 and y = ln x + sin x (x = 4.1149, y = 0.5878), then the label lines.
  mapfile -t last < <(trace_lines "$trace" DrawText | tail -n 4 | sed 's/.*"args": \["\(.*\)"\].*/\1/')
  [[ "${last[0]:-}" =~ ^\(4\.11[0-9]{2},0\.58[0-9]{2}\)$ ]] || fail "$adapter: readout ${last[0]:-none}"
  expect_eq "${last[*]:1}" "COORDINATES OF  UPPER LEFT CORNER OF BOX:" "$adapter: label lines"
  expect_eq "$(trace_tail_ops "$trace" 3)" "CloseGraphics SetTextScreen Exit " "$adapter: ending"
done

finish
