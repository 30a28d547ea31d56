# Shared by the end-to-end tests that need an X server: start_xvfb starts a private Xvfb and
# exports DISPLAY; it skips the test (exit 0 with a reason) only when Xvfb is not installed.
# Also sets WORK, a scratch directory removed at exit.

WORK=$(mktemp -d)
XVFB_PID=
cleanup() {
  if [[ -n $XVFB_PID ]]; then kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

start_xvfb() {
  if ! command -v Xvfb >/dev/null 2>&1; then
    echo "SKIP: Xvfb is not installed (Debian package xvfb); cannot test a real window"
    exit 0
  fi
  : >"$WORK/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
  XVFB_PID=$!
  for _ in $(seq 1 500); do
    [[ -s $WORK/display ]] && break
    kill -0 "$XVFB_PID" 2>/dev/null || { cat "$WORK/xvfb.log" >&2; fail "Xvfb did not start"; }
    sleep 0.01
  done
  [[ -s $WORK/display ]] || fail "Xvfb did not report its display"
  export DISPLAY=":$(tr -d '\n' <"$WORK/display")"
}

# The virtual length of a run: the time of the trace's last line ({"t": T, "op": "Exit", ...}).
timeline_of() { tail -n 1 "$1" | sed -n 's/^{"t": \([0-9]*\), "op": "Exit".*/\1/p'; }

# How many pauses of a run (from its trace) last at least $2 ms.
long_pauses() {
  grep -o '"op": "Pause", "args": \[[0-9]*\]' "$1" | grep -o '[0-9]*\]$' | tr -d ']' |
    awk -v min="$2" '$1 >= min { n++ } END { print n + 0 }'
}
