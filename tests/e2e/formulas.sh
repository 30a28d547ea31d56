#!/usr/bin/env bash
# Formulas on the command line of the real binaries: the person's curves and equation that mirror
# the built-in ones draw the built-in screens line for line on CGA, EGA and Hercules; values that
# are not finite are gaps, not run-time stops; every bad formula or value ends with code 2 before
# anything is drawn, naming the option, the place and the reason, with a caret under the place.
source "$E2E_TOOLS/lib.bash"

cd "$work" || exit 1

# The lines (and colours) a trace draws between two pauses, one call per line, without the time.
drawing() {  # trace pause-number
  split_at_pauses "$1" "$1.part"
  grep -E '"op": "(DrawLine|SetDrawColour|DrawRectangle)",' "$1.part.$2" | sed 's/^{"t": [0-9]*, //'
}

# Built-in screen | the pause that ends it in the script's trace | the person's options
equalities=(
  "rectangular|5|--curve|y = sin(x)|--curve|y = sin(4*x)"
  "polar|7|--polar|r = sin(6*t)"
  "parametric|9|--parametric|x = cos(3*t); y = sin(5*t)"
  "curve pair|15|--curve|y = x/7|--curve|y = ln(x) + sin(x)|--range|0.01:35|--fit-step|0.3|--step|0.3"
)
for adapter in cga ega hercules; do
  run "$LINTARSHOW" --adapter "$adapter" --trace "script-$adapter.jsonl"
  expect_eq "$rc" 0 "$adapter: the script"
  for e in "${equalities[@]}"; do
    IFS='|' read -r -a f <<<"$e"
    name="${f[0]}" pause="${f[1]}"
    run "$LINTARSHOW" --adapter "$adapter" --trace "person.jsonl" "${f[@]:2}"
    expect_eq "$rc:$out:$err" "0::" "$adapter $name: exit code and output"
    expect_eq "$(trace_args person.jsonl Pause 0 | joined)" "4000" "$adapter $name: the screen is held"
    expect_eq "$(trace_tail_ops person.jsonl 3)" "CloseGraphics SetTextScreen Exit " "$adapter $name: the ending"
    builtIn="$(drawing "script-$adapter.jsonl" "$pause")"
    person="$(drawing person.jsonl 1)"
    (($(wc -l <<<"$builtIn") > 100)) || fail "$adapter $name: the built-in screen draws too little"
    [[ "$person" == "$builtIn" ]] || fail "$adapter $name: the person's screen differs from the built-in one"
  done

  # The equation of the demonstration: the field of its third scene.
  run "$TORVASHOW" --adapter "$adapter" --trace "field-$adapter.jsonl"
  run "$TORVASHOW" --adapter "$adapter" --trace equation.jsonl --equation "dy/dx = sin(x + y)"
  expect_eq "$rc:$out:$err" "0::" "$adapter equation: exit code and output"
  [[ "$(drawing equation.jsonl 1)" == "$(drawing "field-$adapter.jsonl" 4)" ]] ||
    fail "$adapter equation: the field differs from the built-in one"
done

# Explore mode over the person's pictures: Tab on the person's rectangular screen and Enter there
# give the enlargement that explore mode gives of the built-in rectangular screen (its key 1); the
# person's sin(x + y) explored gives the built-in flow curve. Compared after the last screen opened.
after_last_screen() {
  local n
  n=$(grep -n '"op": "OpenGraphics",' "$1" | tail -1 | cut -d: -f1)
  tail -n +"$n" "$1" | grep -E '"op": "(DrawLine|DrawRectangle|SetDrawColour)",' | sed 's/^{"t": [0-9]*, //'
}
walk="shift+right*30 shift+down*14"
run "$LINTARSHOW" --explore --keys "1 $walk enter" --trace explored.jsonl
run "$LINTARSHOW" --curve "y = sin(x)" --curve "y = sin(4*x)" --keys "tab $walk enter" --trace person.jsonl
expect_eq "$rc:$err" "0:" "Tab on the person's curves"
(($(after_last_screen person.jsonl | wc -l) > 100)) || fail "Tab on the person's curves: the enlargement draws too little"
[[ "$(after_last_screen person.jsonl)" == "$(after_last_screen explored.jsonl)" ]] ||
  fail "the enlargement of the person's curves differs from explore mode's of the built-in screen"
run "$TORVASHOW" --explore --keys "$walk enter" --trace explored.jsonl
run "$TORVASHOW" --explore --equation "dy/dx = sin(x + y)" --keys "$walk enter" --trace person.jsonl
expect_eq "$rc:$err" "0:" "explore mode over the person's field"
[[ "$(after_last_screen person.jsonl)" == "$(after_last_screen explored.jsonl)" ]] ||
  fail "the flow curve of the person's equation differs from the built-in one"

# Gaps: the right half of ln x, and a field with no segment at all, end normally.
run "$LINTARSHOW" --curve "y = ln(x)" --range -3:3 --trace ln.jsonl
expect_eq "$rc:$out:$err" "0::" "ln(x) on -3:3"
split_at_pauses ln.jsonl ln.part
# The y axis is the column where the curve starts; no line of the curve lies left of it.
axis=$(trace_args ln.part.1 DrawLine 0 | sed -n '5,$p' | sort -n | uniq -c | sort -rn | head -1 | awk '{print $2}')
mapfile -t curve < <(grep -A1000 '"SetDrawColour", "args": \[9\]' ln.part.1 | grep '"DrawLine"')
((${#curve[@]} > 20)) || fail "ln(x): the right half is drawn (${#curve[@]} lines)"
for line in "${curve[@]}"; do
  [[ "$line" =~ \"args\":\ \[(-?[0-9]+),\ (-?[0-9]+),\ (-?[0-9]+), ]] || continue
  ((BASH_REMATCH[1] >= axis && BASH_REMATCH[3] >= axis)) || { fail "ln(x): a line left of the axis: $line"; break; }
done
run "$TORVASHOW" --equation "dy/dx = 1/(x - x)" --trace gap.jsonl
expect_eq "$rc:$out:$err" "0::" "1/(x - x)"
expect_eq "$(trace_lines gap.jsonl DrawLine | wc -l):$(trace_lines gap.jsonl DrawRectangle | wc -l)" "0:1" \
  "1/(x - x): the border alone"
run "$LINTARSHOW" --curve "y = exp(x)" --range 0:709.7
expect_eq "$rc:$err" "0:" "exp(x) up to the largest doubles: no overflow"

# Refusals: exit 2, nothing on standard output, no file, and the message: the option, the reason
# and the place; for a formula the formula and a caret under the place.
#   program | option | value | the first line after "PROGRAM: " (the formula's place is its end)
refusals=(
  "lintarshow|--curve|y = sin(x|--curve: unexpected end at 10"
  "lintarshow|--curve|y = sin(t)|--curve: unknown name 't' at 9"
  "lintarshow|--curve|y = 2x + 1|--curve: unexpected name 'x' (an operator is missing) at 6"
  "lintarshow|--curve|sin(x)|--curve: expected 'y =' at 1"
  "lintarshow|--polar|r = x|--polar: unknown name 'x' at 5"
  "lintarshow|--polar|r = t ? 1 : 2|--polar: unexpected '?' at 7"
  "lintarshow|--parametric|x = cos(t)|--parametric: expected '; y = ...' at 11"
  "lintarshow|--parametric|x = cos(t); y = sin(t) +|--parametric: unexpected end at 25"
  "torvashow|--equation|dy/dx = sin(x + z)|--equation: unknown name 'z' at 17"
  "torvashow|--equation|dy/dx = system(x)|--equation: unknown name 'system' at 9"
)
for r in "${refusals[@]}"; do
  IFS='|' read -r program option value first <<<"$r"
  prog="$LINTARSHOW"
  [[ "$program" == torvashow ]] && prog="$TORVASHOW"
  run "$prog" --trace t.jsonl "$option" "$value"
  expect_eq "$rc:$out" "2:" "$program $option '$value': exit code and standard output"
  mapfile -t lines <"$work/.err"
  expect_eq "${#lines[@]}" 3 "$program $option '$value': lines on standard error"
  expect_eq "${lines[0]}" "$program: $first" "$program $option '$value': the reason and the place"
  expect_eq "${lines[1]}" "  $value" "$program $option '$value': the formula"
  place="${first##* at }"
  expect_eq "${lines[2]}" "$(printf '%*s^' $((place + 1)) '')" "$program $option '$value': the caret"
  expect_eq "$(ls -A | grep -c '^t\.jsonl')" 0 "$program $option '$value': no trace"
done

# A formula longer than 200 characters, and values out of their range: one line each.
long="y = x$(printf ' + x%.0s' {1..50})"
run "$LINTARSHOW" --curve "$long"
expect_eq "$rc:$(head -1 "$work/.err")" "2:lintarshow: --curve: longer than 200 characters at 201" "a long formula"
one_liners=(
  "lintarshow|--curve y=x --range 3:-3|lintarshow: --range: '3:-3': the first end must be below the second"
  "lintarshow|--curve y=x --range 0:inf|lintarshow: --range: 'inf' is not a number (-10^100 to 10^100 in digits)"
  "lintarshow|--curve y=x --step 0|lintarshow: --step: '0' is not above 0"
  "lintarshow|--curve y=x --fit-step -1|lintarshow: --fit-step: '-1' is out of range (above 0, up to 10^100 in digits)"
  "lintarshow|--curve y=x --range -1000000000:1000000000|lintarshow: --fit-step: the default step 0.2 makes more than 1000000 steps over the range"
  "lintarshow|--curve --headless|lintarshow: --curve: the value is missing before --headless"
  "lintarshow|--curve y=x --curve y=x --curve y=x|lintarshow: --curve: at most two curves: a frame holds two"
  "torvashow|--equation dy/dx=x --field-window 1:-1:0:1|torvashow: --field-window: '1:-1:0:1': X0 must be below X1 and Y0 below Y1"
)
for c in "${one_liners[@]}"; do
  IFS='|' read -r program args expected <<<"$c"
  prog="$LINTARSHOW"
  [[ "$program" == torvashow ]] && prog="$TORVASHOW"
  read -r -a a <<<"$args"
  run "$prog" "${a[@]}"
  expect_eq "$rc:$out" "2:" "$program $args: exit code and standard output"
  expect_eq "$err" "$expected" "$program $args: the error line"
done

# Each program takes the options of its own kind only.
for c in "$LINTARSHOW|--equation|dy/dx = x" "$TORVASHOW|--curve|y = x" "$TORVASHOW|--range|0:1"; do
  IFS='|' read -r prog option value <<<"$c"
  run "$prog" "$option" "$value"
  expect_eq "$rc:$(wc -l <"$work/.err")" "2:1" "${prog##*/} $option: exit code and error lines"
  [[ "$err" == *"$option"* ]] || fail "${prog##*/} $option: the error line names the option: $err"
done

# A copy of the program without its formula engine beside it or in ../lib/tessolaverdine: the
# built-in script still plays (it never opens the engine); a formula is refused in one line.
mkdir -p "$work/alone/bin"
cp "$LINTARSHOW" "$work/alone/bin/lintarshow"
run "$work/alone/bin/lintarshow" --headless
expect_eq "$rc:$err" "0:" "without the engine, the script: exit code and standard error"
run "$work/alone/bin/lintarshow" --headless --curve "y = x"
expect_eq "$rc:$(wc -l <"$work/.err")" "2:1" "without the engine, a formula: exit code and error lines"
[[ $err == "lintarshow: --curve: cannot find the module formula_engine.so"* ]] ||
  fail "without the engine, a formula: standard error [$err]"
# However long the folders it was looked for in, the line keeps its end.
deep="$work/alone/$(printf 'folder-%03d/' {1..12})bin"
mkdir -p "$deep"
cp "$LINTARSHOW" "$deep/lintarshow"
run "$deep/lintarshow" --headless --curve "y = x"
[[ $err == "lintarshow: --curve: cannot find the module formula_engine.so (looked for $deep/"*"formula_engine.so)" ]] ||
  fail "without the engine, from a deep folder: standard error [$err]"

finish
