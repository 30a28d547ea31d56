# The display dies at chosen points of the window's conversation with it, from the first bytes of
# the connection through the window's start-up to the first screens: the forwarder in
# display_cut.py drops it after so many bytes, at the same point on any machine. A run whose
# display could not be reached at all plays on without a window (exit 0, one line); any later loss
# ends the run with 129 and one line, its outputs finished. Never another code, a crash or an
# output lost.
source "$E2E_TOOLS/lib.bash"
# The window's call in progress when its display dies is left at once, inside the window and X
# libraries (they must not go on with a dead connection), so what that call had allocated is never
# given back: in the sanitizer build these runs are not checked for leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 0; }
command -v python3 >/dev/null || { echo "SKIP: python3 is not installed"; exit 0; }

start_xvfb
server="/tmp/.X11-unix/X${DISPLAY#:}"
[[ -S $server ]] || fatal "the X server's socket $server is not there"

# The first bytes, the connection's set-up, SDL's start, the window's making, the first screens.
for limit in 1 12 100 1000 4000 12000 20000 30000; do
  for program in LINTARSHOW TORVASHOW; do
    [[ $program == TORVASHOW && $limit != 4000 && $limit != 30000 ]] && continue
    dir="$work/$program.$limit"
    mkdir -p "$dir"
    python3 "$E2E_TOOLS/display_cut.py" "$server" "$limit" "$dir/ready" >"$dir/sent" &
    cut=$!
    for ((i = 0; i < 500; i++)); do [[ -s $dir/ready ]] && break; sleep 0.01; done
    [[ -s $dir/ready ]] || fatal "the forwarder did not start"
    DISPLAY="127.0.0.1:$(cat "$dir/ready")" timeout -s KILL 120 "${!program}" --window-scale 1 \
      --record "$dir/run.gif" --trace "$dir/trace.jsonl" >/dev/null 2>"$dir/stderr"
    code=$?
    # A run that never connected (or ended before the cut) leaves the forwarder waiting.
    kill "$cut" 2>/dev/null
    wait "$cut" 2>/dev/null
    what="${program,,} cut after $limit bytes"
    if grep -q "no window could be opened" "$dir/stderr"; then
      expect_eq "$code" 0 "$what: exit code of a run that never reached its display"
      check_display_loss_outputs "$dir" 0 unreached "$what"
    elif (($(cat "$dir/sent" 2>/dev/null || echo 0) < limit)); then
      # This machine's window says less than the limit in the whole run: it played to its end.
      expect_eq "$code" 0 "$what: exit code of a run the cut never reached"
    else
      expect_eq "$code" 129 "$what: exit code"
      check_display_loss_outputs "$dir" 129 lost "$what"
    fi
  done
done
finish
