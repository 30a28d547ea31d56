#!/usr/bin/env bash
# The formula prompt of explore mode, typed with --keys on the real binaries: a formula typed at
# the prompt is drawn call for call as the same formula from the command line, on CGA, EGA and
# Hercules, taking no time; every key goes to the prompt while it is open (s, q, h and f too);
# Escape puts the picture back byte for byte; an error shows the formula module's words on the
# row above the text and a caret under its place, shortened on the 40-column screen; Up recalls
# the formulas drawn before.
source "$E2E_TOOLS/lib.bash"

cd "$work" || exit 1

# The calls from the last screen opened on, without their times.
after_last_screen() {
  local n
  n=$(grep -n '"op": "OpenGraphics",' "$1" | tail -1 | cut -d: -f1)
  tail -n +"$n" "$1" | sed 's/^{"t": [0-9]*, //'
}

# The time of the trace's last record.
end_time() {
  tail -1 "$1" | grep -o '"t": [0-9]*'
}

# The text each DrawText at pixel row $2 writes, one per line, in order.
texts_at_row() {
  grep -A1 -F "\"op\": \"MovePen\", \"args\": [0, $2]}" "$1" | grep -F '"op": "DrawText"' |
    sed 's/.*"args": \["\(.*\)"\]}$/\1/'
}

declare -A message_row=([cga]=176 [ega]=308 [hercules]=308)
# On CGA, whose 8-pixel rows touch, the caret goes two pixels below its row's top, apart from the place.
declare -A caret_row=([cga]=194 [ega]=336 [hercules]=336)

# Typed | the command line's options that give the same curves
curves=(
  "y = sin(x); y = sin(4*x)|--curve|y = sin(x)|--curve|y = sin(4*x)"
  "r = sin(6*t)|--polar|r = sin(6*t)"
  "x = cos(3*t); y = sin(5*t)|--parametric|x = cos(3*t); y = sin(5*t)"
  "y = sqrt(abs(x)) + tanh(x) - floor|--curve|y = sqrt(abs(x)) + tanh(x) - floor"
)
for adapter in cga ega hercules; do
  for c in "${curves[@]}"; do
    IFS='|' read -r -a f <<<"$c"
    typed="${f[0]}"
    # The last case is an error ('floor' is no name the formulas know) mended with Backspace.
    keys="e \"$typed\" enter"
    [[ "$typed" == *floor ]] && keys="e \"$typed\" enter end backspace*8 \" + 1\" enter" && f[2]="${typed% - floor} + 1"
    run "$LINTARSHOW" --adapter "$adapter" --explore --keys "$keys shift+down*2" --trace typed.jsonl
    expect_eq "$rc:$out:$err" "0::" "$adapter '$typed': exit code and output"
    run "$LINTARSHOW" --adapter "$adapter" --explore "${f[@]:1}" --keys "shift+down*2" --trace given.jsonl
    expect_eq "$rc:$err" "0:" "$adapter '$typed': the command line's run"
    (($(after_last_screen given.jsonl | wc -l) > 100)) || fail "$adapter '$typed': the command line's screen draws too little"
    [[ "$(after_last_screen typed.jsonl)" == "$(after_last_screen given.jsonl)" ]] ||
      fail "$adapter '$typed': the typed curves are drawn otherwise than the command line's"
    expect_eq "$(end_time typed.jsonl)" "$(end_time given.jsonl)" "$adapter '$typed': the prompt takes no time"
  done
  expect_eq "$(ls ./*.png 2>/dev/null | wc -l)" 0 "$adapter: s typed into the prompt takes no screenshot"

  # The equation: its field on the window on show, and its flow curve through a point.
  walk="shift+right*30 shift+down*14 enter"
  run "$TORVASHOW" --adapter "$adapter" --explore --equation "dy/dx = sin(x + y)" --field-window -4:4:-3:2 \
    --keys "e \"dy/dx = x - y^2\" enter $walk" --trace typed.jsonl
  expect_eq "$rc:$err" "0:" "$adapter equation: exit code and standard error"
  typedOut="$out"
  run "$TORVASHOW" --adapter "$adapter" --explore --equation "dy/dx = x - y^2" --field-window -4:4:-3:2 \
    --keys "$walk" --trace given.jsonl
  expect_eq "$typedOut" "$out" "$adapter equation: the console's lines (a direction given up) as the command line's"
  drawn() { after_last_screen "$1" | grep -E '"op": "(DrawLine|DrawRectangle|DrawText)",'; }
  (($(drawn given.jsonl | wc -l) > 1000)) || fail "$adapter equation: the command line's field draws too little"
  [[ "$(drawn typed.jsonl)" == "$(drawn given.jsonl)" ]] ||
    fail "$adapter equation: the typed equation's field and curve differ from the command line's"

  # Escape: the picture under the prompt back, byte for byte, in the snapshot of the next pause.
  for program in "$LINTARSHOW" "$TORVASHOW"; do
    name="${program##*/}"
    rm -rf plain cancelled
    run "$program" --adapter "$adapter" --explore --keys "shift+right*5 shift+down*18 wait:1" --snapshots plain
    run "$program" --adapter "$adapter" --explore --snapshots cancelled \
      --keys "shift+right*5 shift+down*18 e \"y = (x\" enter left up escape wait:1" --trace cancelled.jsonl
    expect_eq "$rc:$err" "0:" "$adapter $name: Escape"
    (($(ls plain | wc -l) >= 2)) || fail "$adapter $name: the snapshots of the pause and the end"
    expect_eq "$(ls cancelled)" "$(ls plain)" "$adapter $name: the snapshots, at the same times"
    for png in plain/*.png; do
      cmp -s "$png" "cancelled/${png#plain/}" || fail "$adapter $name: $png differs after Escape"
    done
    expect_eq "$(trace_lines cancelled.jsonl RestoreImage | tail -1 | grep -o '"args": \[0, [0-9]*')" \
      "\"args\": [0, ${message_row[$adapter]}" "$adapter $name: the band put back from the message row down"
  done

  # An error: the words on row 23, the caret under the place on row 25 (the command line's
  # indent of two is the prompt's "> "); the prompt stays open.
  run "$LINTARSHOW" --adapter "$adapter" --explore --keys 'e "y = sin(x" enter' --trace error.jsonl
  expect_eq "$rc:$out:$err" "0::" "$adapter error: exit code and output"
  expect_eq "$(texts_at_row error.jsonl "${message_row[$adapter]}")" "unexpected end at 10" "$adapter error: the words"
  expect_eq "$(texts_at_row error.jsonl "${caret_row[$adapter]}")" "           ^" "$adapter error: the caret"
  run "$TORVASHOW" --adapter "$adapter" --explore --keys 'e "dy/dx = sin(x + z)" enter' --trace error.jsonl
  expect_eq "$(texts_at_row error.jsonl "${message_row[$adapter]}")" "unknown name 'z' at 17" "$adapter equation error"
  expect_eq "$(texts_at_row error.jsonl "${caret_row[$adapter]}")" "$(printf '%18s^' '')" "$adapter equation caret"
done

# The words fit the row: the 40 columns of the CGA colour screen lose the remark that the 80
# columns of the others keep.
for c in "cga|unexpected name 'x' at 6" "ega|unexpected name 'x' (an operator is missing) at 6"; do
  IFS='|' read -r adapter words <<<"$c"
  run "$LINTARSHOW" --adapter "$adapter" --explore --keys 'e "y = 2x" enter' --trace error.jsonl
  expect_eq "$(texts_at_row error.jsonl "${message_row[$adapter]}")" "$words" "$adapter: the words as wide as the row"
done

# Up recalls the formulas drawn, newest first; the second Up draws the first formula again.
run "$LINTARSHOW" --explore --keys 'e "y = x/2" enter e "y = 1" enter e up up enter' --trace recalled.jsonl
expect_eq "$rc:$err" "0:" "recall: exit code"
expect_eq "$(texts_at_row recalled.jsonl 322 | grep '^>' | tail -3 | joined)" "> y = 1 > y = 1 > y = x/2" \
  "recall: the newest, then cleared for the one before"
run "$LINTARSHOW" --explore --curve "y = x/2" --trace given.jsonl
[[ "$(after_last_screen recalled.jsonl)" == "$(after_last_screen given.jsonl)" ]] ||
  fail "recall: the recalled formula is drawn otherwise than the command line's"

finish
