# Long work in explore mode (a slow equation takes seconds a flow curve) stays answerable: q, a
# closed window or a stop signal end the run at once, even behind keys that queued up for the
# work, with every output finished.
source "$E2E_TOOLS/lib.bash"

# About two seconds a flow curve on this project's machines; queued four times, eight or more.
slow="dy/dx = sin(100000*x)+sin(x+y)+sin(2*x+y)+sin(3*x+y)+sin(4*x+y)+sin(5*x+y)+sin(6*x+y)"

ends_within() {  # what ms pid
  local what=$1 limit=$2 pid=$3 start=$4 i
  for ((i = 0; i < 400; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "$what: still running after 20 s"
    return 1
  fi
  wait "$pid"
  code=$?
  took=$((($(date +%s%N) - start) / 1000000))
  ((took < limit)) || fail "$what: took $took ms, wanted under $limit"
  echo "$what: exit $code after $took ms"
}

# A stop signal in the middle of a curve (headless: the keys are all queued at once).
start=$(date +%s%N)
"$TORVASHOW" --headless --explore --equation "$slow" --keys "enter*4" --trace "$work/term.jsonl" \
  >/dev/null 2>"$work/term.err" &
pid=$!
sleep 0.7
kill -TERM "$pid"
ends_within "SIGTERM during a curve" 1700 "$pid" "$start"
expect_eq "$code" 143 "SIGTERM during a curve: exit code ($(cat "$work/term.err"))"
tail -n 1 "$work/term.jsonl" | holds '"op": "Exit", "args": \[143\]' || fail "SIGTERM: the trace has no Exit line"

start_xvfb
# q typed after four Enters, each of which starts a curve: taken before them.
start=$(date +%s%N)
"$TORVASHOW" --explore --equation "$slow" --keys "enter*4 q" --window-scale 1 --trace "$work/q.jsonl" \
  >/dev/null 2>"$work/q.err" &
ends_within "q behind four curves" 4000 $! "$start"
expect_eq "$code:$(cat "$work/q.err")" "0:" "q behind four curves: exit code and standard error"
tail -n 1 "$work/q.jsonl" | holds '"op": "Exit", "args": \[0\]' || fail "q: the trace has no Exit line"
ls "$work" | holds partial && fail "a temporary file was left behind"
finish
