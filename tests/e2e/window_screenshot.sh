# Each program in a real X server: during its pauses the window, as the X server holds it, equals
# the emulated screen scaled the documented way (sharp 4:3 scaling, letterboxed), in every mode,
# also after the window is resized.
source "$E2E_TOOLS/lib.bash"
start_xvfb
SPEED=8

run() {  # program adapter extra-window_check-options...
  local program=$1 adapter=$2; shift 2
  local bin=$LINTARSHOW; [[ $program == torvashow ]] && bin=$TORVASHOW
  local dir="$work/$program-$adapter"
  mkdir -p "$dir"
  "$bin" --headless --adapter "$adapter" --trace "$dir/trace.jsonl" >/dev/null || fail "$program headless run"
  # Pauses that last 250 ms or more at this speed can be looked at; allow for a busy machine.
  local pauses; pauses=$(long_pauses "$dir/trace.jsonl" $((250 * SPEED)))
  local need=$(((pauses + 1) / 2))
  "$WINDOW_CHECK" --title "$program" --snapshots "$dir/snaps" --trace "$dir/trace.jsonl" --speed $SPEED --min-checks $need --timeout 120 "$@" \
    >"$dir/check.out" 2>&1 &
  local checker=$!
  "$bin" --adapter "$adapter" --speed $SPEED --window-scale 1 --snapshots "$dir/snaps" >/dev/null 2>"$dir/stderr"
  local code=$?
  wait $checker; local checked=$?
  cat "$dir/check.out"
  [[ $code == 0 ]] || fail "$program --adapter $adapter ended with $code: $(cat "$dir/stderr")"
  [[ ! -s $dir/stderr ]] || fail "$program wrote to stderr: $(cat "$dir/stderr")"
  [[ $checked == 0 ]] || fail "$program --adapter $adapter: the window did not show the screen ($pauses long pauses)"
}

run lintarshow ega --resize 1000x600
run lintarshow cga
run lintarshow hercules --resize 720x700
run torvashow ega
run torvashow cga --resize 500x500
finish
