#!/usr/bin/env bash
# torvashow plays its whole script on each adapter: exit code 0, nothing on standard output or
# standard error (no curve is unstable), the pauses of the script plus the cursor steps on the
# timeline, the field drawn twice, four crosshair glides with their readouts, four flow curves in
# white, and the ending in text mode.
source "$E2E_TOOLS/lib.bash"

# Steps of a glide to (x, y): 10s and 1s to the right, then 5s and 1s down.
glide_steps() { echo $(($1 / 10 + $1 % 10 + $2 / 5 + $2 % 5)); }

# Crosshair arms drawn on a glide to (x, y): at every step's place, a horizontal arm clear of the
# left edge (x > 6) and a vertical one clear of the top (y > 4).
glide_arms() {
  local tx=$1 ty=$2 x=0 y=0 n=0 i
  for ((i = 0; i < tx / 10; i++)); do x=$((x + 10)); n=$((n + (x > 6) + (y > 4))); done
  for ((i = 0; i < tx % 10; i++)); do x=$((x + 1)); n=$((n + (x > 6) + (y > 4))); done
  for ((i = 0; i < ty / 5; i++)); do y=$((y + 5)); n=$((n + (x > 6) + (y > 4))); done
  for ((i = 0; i < ty % 5; i++)); do y=$((y + 1)); n=$((n + (x > 6) + (y > 4))); done
  echo "$n"
}

# A world coordinate 4 decimals: lo + 6 * p / max (or hi - 6 * p / max with sign -1), worked out in
# integers, rounded half away from zero (no pixel here lies on a tie).
fixed4() {  # p max sign(+1: -3 + 6p/max, -1: 3 - 6p/max)
  local num=$(((6 * $1 - 3 * $2) * 10000 * $3)) den=$2 q s=""
  if ((num < 0)); then s="-"; num=$((-num)); fi
  q=$(((2 * num + den) / (2 * den)))
  ((q == 0)) && s=""
  printf '%s%d.%04d' "$s" $((q / 10000)) $((q % 10000))
}

# adapter | max x | max y | readout y | slope-field segments | the four points on this screen |
# flow-curve pieces of the four curves (rightward and leftward passes, each ending with the first
# piece that reaches the screen edge)
cases=(
  "ega|639|349|322|1024|300,140 300,228 214,35 320,175|516"
  "cga|639|199|184|896|300,80 300,130 214,20 320,100|516"
  "hercules|719|347|322|1260|338,139 338,227 241,35 360,174|579"
)
# The readouts of the worked examples, as the run shows them when each glide stops.
declare -A specimen=(
  [ega.1]="(-0.1831,0.5931)" [ega.2]="(-0.1831,-0.9198)" [ega.3]="(-0.9906,2.3983)" [ega.4]="(0.0047,-0.0086)"
  [cga.1]="(-0.1831,0.5879)" [hercules.1]="(-0.1794,0.5965)"
)

for c in "${cases[@]}"; do
  IFS='|' read -r adapter maxx maxy ready segments points pieces <<<"$c"
  trace="$work/$adapter.jsonl"
  run "$TORVASHOW" --headless --adapter "$adapter" --trace "$trace"
  expect_eq "$rc" 0 "$adapter: exit code"
  expect_eq "$out$err" "" "$adapter: output"

  # The timeline: every pause of the script, and 15 ms for each step of the four glides.
  total=0
  for ms in $(trace_args "$trace" Pause 0); do total=$((total + ms)); done
  expect_eq "$total" 47900 "$adapter: pauses"
  steps=0 arms=0 finals=()
  for p in $points; do
    x=${p%,*} y=${p#*,}
    steps=$((steps + $(glide_steps "$x" "$y")))
    arms=$((arms + $(glide_arms "$x" "$y")))
    finals+=("($(fixed4 "$x" "$maxx" 1),$(fixed4 "$y" "$maxy" -1))")
  done
  expect_eq "$(trace_args "$trace" CursorDelay 0 | sort -u | joined)" "15" "$adapter: cursor delay"
  expect_eq "$(trace_lines "$trace" CursorDelay | wc -l)" "$steps" "$adapter: cursor steps"
  last_t=$(tail -n 1 "$trace" | grep -o '"t": [0-9]*' | grep -o '[0-9]*$')
  expect_eq "$last_t" $((47900 + 15 * steps)) "$adapter: length of the run"

  # Every line is a field segment, a crosshair arm or a piece of a flow curve; the pieces are
  # white. The readout shown last in each glide is the crosshair's place in the window.
  field=0 arm=0 curve=0 grey_curve=0 colour=-1 pen="" shown="" glides=0 fresh=0 readouts=()
  while IFS= read -r line; do
    [[ "$line" =~ \"op\":\ \"([A-Za-z]+)\",\ \"args\":\ \[([^]]*)\] ]] || continue
    op=${BASH_REMATCH[1]} args=${BASH_REMATCH[2]}
    case "$op" in
      SetDrawColour) colour=$args ;;
      MovePen) pen=$args ;;
      BackgroundColour)
        [[ -n "$shown" ]] && readouts+=("$shown")
        shown="" glides=$((glides + 1)) ;;
      DrawText)
        if [[ "$pen" == "1, $ready" ]]; then
          if [[ "$colour" == 15 ]]; then
            shown=${args//\"/}
          elif [[ "$args" == '"(,)"' ]]; then
            fresh=$((fresh + 1))
          fi
        fi ;;
      DrawLine)
        IFS=',' read -r x1 y1 x2 y2 <<<"${args//, /,}"
        w=$((x2 > x1 ? x2 - x1 : x1 - x2))
        if ((x1 == x2 || (y1 == y2 && w == 12))); then
          arm=$((arm + 1))
        elif ((w <= 6)); then
          curve=$((curve + 1))
          [[ "$colour" == 15 ]] || grey_curve=$((grey_curve + 1))
        else
          field=$((field + 1))
        fi ;;
    esac
  done < <(grep -E '"op": "(SetDrawColour|MovePen|BackgroundColour|DrawText|DrawLine)",' "$trace")
  [[ -n "$shown" ]] && readouts+=("$shown")
  expect_eq "$field" $((2 * segments)) "$adapter: slope-field segments (two fields)"
  expect_eq "$arm" "$arms" "$adapter: crosshair arms"
  expect_eq "$curve" "$pieces" "$adapter: flow-curve pieces"
  expect_eq "$grey_curve" 0 "$adapter: flow-curve pieces not in white"
  expect_eq "$(trace_lines "$trace" DrawLine | wc -l)" $((2 * segments + arms + pieces)) "$adapter: lines"
  expect_eq "$glides" 4 "$adapter: glides"
  expect_eq "$fresh" 4 "$adapter: glides starting with empty readouts"
  expect_eq "${readouts[*]}" "${finals[*]}" "$adapter: readouts where the crosshair stopped"
  for i in 1 2 3 4; do
    [[ -n "${specimen[$adapter.$i]:-}" ]] &&
      expect_eq "${readouts[$((i - 1))]:-}" "${specimen[$adapter.$i]}" "$adapter: readout of glide $i"
  done

  # The field's rectangle twice, then the border of the last curve; the label; no instability.
  expect_eq "$(trace_lines "$trace" DrawRectangle | grep -o '\[.*\]' | sort -u)" "[0, 0, $maxx, $maxy]" \
    "$adapter: rectangles round the screen"
  expect_eq "$(trace_lines "$trace" DrawRectangle | wc -l)" 3 "$adapter: rectangles"
  expect_eq "$(trace_lines "$trace" DrawText | grep -c '"dy/dx = sin(x+y)"')" 1 \
    "$adapter: label of the last curve"
  expect_eq "$(grep -c SORRY "$trace")" 0 "$adapter: instability messages"
  expect_eq "$(tail -n 2 "$trace" | head -n 1 | grep -o '"op": "[A-Za-z]*", "args": \[[0-9]*\]')" \
    '"op": "SetTextScreen", "args": [2]' "$adapter: ends in text mode"
done

# Without the cursor delay the run lasts exactly its pauses.
run "$TORVASHOW" --headless --adapter ega --cursor-delay 0 --trace "$work/nodelay.jsonl"
expect_eq "$rc" 0 "no delay: exit code"
expect_eq "$(tail -n 1 "$work/nodelay.jsonl" | grep -o '"t": [0-9]*')" '"t": 47900' \
  "no delay: length of the run"

finish
