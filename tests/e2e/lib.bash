# Shared helpers of the end-to-end tests (sourced; bash and coreutils only, no other tools).
#
#   source "$E2E_TOOLS/lib.bash"
#   run "$LINTARSHOW" --trace "$work/t.jsonl"      # sets rc, out (stdout), err (stderr)
#   expect_eq "$rc" 0 "exit code"
#   mapfile -t ys < <(trace_args "$work/t.jsonl" MovePen 1 | head -6)
#   check - "plays to the end" expect_run 0 - "" -- "$LINTARSHOW" --headless
#   start_xvfb                                      # a private X server; exports DISPLAY
#   at_exit 'umount "$FS"'                          # runs before the scratch directory goes
#   finish                                          # exit 1 if anything failed
#   with_utf8 xwininfo -root -tree                  # a tool that prints or reads UTF-8 text
#   xdotool key --window "$win" q                   # q is let go even when the window went
#   tm capture-pane -p -t play | holds -F "(1.5,2)"   # tmux of the test's own; a match read whole
#
# $work is a scratch directory, removed at exit. fail notes a failure and goes on; fatal notes it
# and ends the test at once. A check's first argument is its key in pending.txt, or - for a
# check that must pass now.

set -uo pipefail

: "${LINTARSHOW:?set by ctest}" "${TORVASHOW:?set by ctest}"

work="$(mktemp -d "${TMPDIR:-/tmp}/e2e.XXXXXX")"
# Whatever a test writes by a relative name (a screenshot taken by a key, a file named on the
# command line) lands in its own scratch directory, never where ctest runs.
cd "$work" || exit 1
failures=0
waiting=0
exit_commands=()
xvfb_pid=

# Everything at_exit asked for, the X server, then the scratch directory.
cleanup() {
  local c
  for c in "${exit_commands[@]}"; do eval "$c"; done
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

at_exit() {
  exit_commands+=("$1")
}

# The tools the tests drive (tmux, xwininfo, xdotool) print and read UTF-8 text, a window's or a
# pane's title, and in a locale that is not UTF-8 they convert it or put '_' in its place. They
# get C.UTF-8, which every Debian C library has, whatever locale the tests were started in; the
# programs under test keep the environment ctest gave them (a program in a tmux pane gets the
# pane's, as in any terminal).
with_utf8() {
  LC_ALL=C.UTF-8 "$@"
}

# xdotool key --window presses each key by the XTEST extension while the window has the keyboard,
# but releases it by a message sent to the window once it has not: a key that ends the program
# takes the window away in between, the message fails, xdotool dies of the X error and the key
# stays down on the server. There it repeats into the next window, and the next press of it is
# lost (the server takes a press of a key already down for nothing). Every key a key command
# named is let go here, as a person's finger would. (`command xdotool` leaves a key held.)
xdotool() {
  command xdotool "$@"
  local rc=$? a skip=0 keys=()
  if [[ ${1-} == key ]]; then
    for a in "${@:2}"; do
      if ((skip)); then
        skip=0
        continue
      fi
      case $a in
        --window | --delay | --repeat | --repeat-delay) skip=1 ;;
        -*) ;;
        *) keys+=("$a") ;;
      esac
    done
    ((${#keys[@]} == 0)) || command xdotool keyup "${keys[@]}" 2>/dev/null
  fi
  return $rc
}

# tmux on a server of the test's own (TMUX_SOCKET, default e2e-PID), without the person's
# configuration, in C.UTF-8 like the other tools.
tm() {
  with_utf8 tmux -L "${TMUX_SOCKET:-e2e-$$}" -f /dev/null "$@"
}

# Whether standard input holds a line that grep's arguments match: `... | holds -F text`. Unlike
# `| grep -q`, it reads its input to the end. grep -q leaves at the first match, and a writer
# with more to write then dies of SIGPIPE, so under pipefail the pipeline fails although the
# text was there; that happened with captures of a busy pane, more often the slower the machine.
holds() {
  local n
  n=$(grep -c "$@")
  [[ ${n:-0} -gt 0 ]]
}

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

fatal() {
  fail "$@"
  finish
}

expect_eq() {  # actual expected what
  [[ "$1" == "$2" ]] || fail "$3: got [$1], expected [$2]"
}

# Runs a program with no stdin and a time limit; rc, out and err hold what happened, and
# elapsed_ms the wall time it took. Always headless: these tests are about what the programs do,
# and must neither open a window nor wait in real time on a desktop (window_screenshot.sh and
# no_display.sh look at the window and at running without a display).
run() {
  local start end
  start=$(date +%s%N)
  timeout 120 "$1" --headless "${@:2}" </dev/null >"$work/.out" 2>"$work/.err"
  rc=$?
  end=$(date +%s%N)
  elapsed_ms=$(((end - start) / 1000000))
  out="$(cat "$work/.out")"
  err="$(cat "$work/.err")"
}

# Lines of the trace whose op is $2, one per line, as they stand.
trace_lines() {
  grep -F "\"op\": \"$2\"," "$1" 2>/dev/null || true
}

# The numeric argument number $3 (from 0) of every call of op $2, one per line.
trace_args() {
  local line args
  while IFS= read -r line; do
    [[ "$line" =~ \"args\":\ \[([^]]*)\] ]] || continue
    IFS=',' read -r -a args <<<"${BASH_REMATCH[1]//, /,}"
    echo "${args[$3]}"
  done < <(trace_lines "$1" "$2")
}

# Every line has the shape of a trace record: {"t": N, "op": "Name", "args": [...]} with an optional
# "ret": N or [N, N]; the last line is the exit record with the code $2.
check_trace_shape() {
  local file="$1" code="$2" n=0 bad=0 line last=""
  local re='^\{"t": [0-9]+, "op": "[A-Za-z]+", "args": \[(-?[0-9]+|"([^"\\]|\\.)*")?(, (-?[0-9]+|"([^"\\]|\\.)*"))*\](, "ret": (-?[0-9]+|\[-?[0-9]+, -?[0-9]+\]))?\}$'
  while IFS= read -r line; do
    n=$((n + 1))
    if ! [[ "$line" =~ $re ]]; then
      ((bad++ < 3)) && fail "$file line $n is not a trace record: $line"
    fi
    last="$line"
  done <"$file"
  ((n > 0)) || fail "$file is empty"
  [[ "$last" =~ ^\{\"t\":\ [0-9]+,\ \"op\":\ \"Exit\",\ \"args\":\ \[$code\]\}$ ]] ||
    fail "$file does not end with the exit record of code $code: $last"
}

# The op names of the last $2 lines of the trace, space separated.
trace_tail_ops() {
  tail -n "$2" "$1" | while IFS= read -r line; do
    [[ "$line" =~ \"op\":\ \"([A-Za-z]+)\" ]] && printf '%s ' "${BASH_REMATCH[1]}"
  done
}

# "WIDTHxHEIGHT" of a PNG file, or "not-png".
png_size() {
  local -a b
  read -r -a b <<<"$(od -An -tu1 -N24 "$1" | tr '\n' ' ')"
  if [[ "${b[*]:0:8}" != "137 80 78 71 13 10 26 10" || "${b[*]:12:4}" != "73 72 68 82" ]]; then
    echo not-png
    return
  fi
  echo "$(((b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19]))x$(((b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23]))"
}

# Whether the binaries are built with the sanitizers, whose run-time needs file descriptors and
# address space of its own: checks that take those away cannot run there.
sanitized() {
  grep -qa __asan_init "$LINTARSHOW"
}

finish() {
  ((waiting > 0)) && echo "$waiting check(s) waiting (see tests/e2e/pending.txt)"
  if ((failures > 0)); then
    echo "$failures failure(s)" >&2
    exit 1
  fi
  echo "ok"
  exit 0
}

# Splits a trace at its pauses: $2.1 holds the lines up to and including the first Pause, $2.2
# those up to the second, and so on; the lines after the last pause go into $2.end.
split_at_pauses() {
  local file="$1" prefix="$2" n=1 line
  : >"$prefix.$n"
  while IFS= read -r line; do
    echo "$line" >>"$prefix.$n"
    if [[ "$line" == *'"op": "Pause",'* ]]; then
      n=$((n + 1))
      : >"$prefix.$n"
    fi
  done <"$file"
  mv "$prefix.$n" "$prefix.end"
}

# The values on stdin joined by single spaces.
joined() {
  tr '\n' ' ' | sed 's/ $//'
}

# --- Checks that may wait (see pending.txt) ------------------------------------------------------

is_pending() {
  [[ "$1" != - ]] && grep -qxF "$1" "$E2E_TOOLS/pending.txt"
}

# check KEY DESCRIPTION FUNCTION ARGS...: runs FUNCTION ARGS, which prints why it failed.
check() {
  local key=$1 what=$2
  shift 2
  local why
  if why=$("$@" 2>&1); then
    if is_pending "$key"; then
      echo "FAIL  $what: passes now; remove \"$key\" from tests/e2e/pending.txt"
      failures=$((failures + 1))
    else
      echo "ok    $what"
    fi
  elif is_pending "$key"; then
    echo "wait  $what (waits for: $key): $why"
    waiting=$((waiting + 1))
  else
    echo "FAIL  $what: $why"
    failures=$((failures + 1))
  fi
}

# expect_run CODE STDOUT STDERR -- COMMAND...: runs the command with no input; CODE is the exit
# code wanted, STDOUT and STDERR the exact texts wanted ("-" = anything).
expect_run() {
  local code=$1 out=$2 err=$3
  shift 4
  local got=0
  "$@" </dev/null >"$work/.out" 2>"$work/.err" || got=$?
  local ok=0
  if [[ "$got" != "$code" ]]; then echo "exit code $got, wanted $code"; ok=1; fi
  if [[ "$out" != - && "$(cat "$work/.out")" != "$out" ]]; then
    echo "standard output was [$(head -c 400 "$work/.out")], wanted [$out]"; ok=1
  fi
  if [[ "$err" != - && "$(cat "$work/.err")" != "$err" ]]; then
    echo "standard error was [$(head -c 400 "$work/.err")], wanted [$err]"; ok=1
  fi
  return $ok
}

# expect_one_stderr_line CODE PATTERN -- COMMAND...: exit code CODE and exactly one line on
# standard error, matching the extended regular expression PATTERN.
expect_one_stderr_line() {
  local code=$1 pattern=$2
  shift 3
  local got=0
  "$@" </dev/null >"$work/.out" 2>"$work/.err" || got=$?
  local lines
  lines=$(wc -l <"$work/.err")
  if [[ "$got" != "$code" ]]; then echo "exit code $got, wanted $code; stderr: $(head -c 300 "$work/.err")"; return 1; fi
  if [[ "$lines" != 1 ]]; then echo "$lines lines on standard error: $(head -c 400 "$work/.err")"; return 1; fi
  if ! grep -Eq -- "$pattern" "$work/.err"; then echo "standard error [$(cat "$work/.err")] does not match [$pattern]"; return 1; fi
}

# trace_ends_with_exit CODE TRACE -- COMMAND...: the command, run with --trace TRACE, exits with
# CODE and its trace is whole, ending with the Exit line of that code.
trace_ends_with_exit() {
  local code=$1 trace=$2
  shift 3
  local got=0
  "$@" --trace "$trace" </dev/null >"$work/.out" 2>"$work/.err" || got=$?
  if [[ "$got" != "$code" ]]; then echo "exit code $got, wanted $code"; return 1; fi
  if [[ ! -f "$trace" ]]; then echo "no trace written"; return 1; fi
  if ! tail -n 1 "$trace" | grep -Eqx "\{\"t\": [0-9]+, \"op\": \"Exit\", \"args\": \[$code\]\}"; then
    echo "the trace ends with [$(tail -n 1 "$trace")]"; return 1
  fi
}

# --- A private X server ----------------------------------------------------------------------------

# Starts Xvfb (default screen 1280x1024, or $1) and exports DISPLAY; skips the test (exit 0 with a
# reason) only when Xvfb is not installed. The server is stopped at exit.
start_xvfb() {
  local screen="${1:-1280x1024}"
  if ! command -v Xvfb >/dev/null 2>&1; then
    echo "SKIP: Xvfb is not installed (Debian package xvfb); cannot test a real window"
    exit 0
  fi
  : >"$work/.display"
  # -noreset: a server that starts over when its last client leaves makes a connection made during
  # that reset fail, which gave "no window appeared" or "cannot open the X display" now and then on
  # a busy machine; and a real desktop's server never resets, so the tests see what a person's does
  # (whatever a run leaves on the server, a key held down above all, is still there for the next).
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$work/.display" 2>"$work/.xvfb.log" &
  xvfb_pid=$!
  local i
  for ((i = 0; i < 500; i++)); do
    [[ -s $work/.display ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/.xvfb.log" >&2; fatal "Xvfb did not start"; }
    sleep 0.01
  done
  [[ -s $work/.display ]] || fatal "Xvfb did not report its display"
  export DISPLAY=":$(tr -d '\n' <"$work/.display")"
}

# The virtual length of a run: the time of the trace's last line ({"t": T, "op": "Exit", ...}).
timeline_of() { tail -n 1 "$1" | sed -n 's/^{"t": \([0-9]*\), "op": "Exit".*/\1/p'; }

# How many pauses of a run (from its trace) last at least $2 ms.
long_pauses() {
  grep -o '"op": "Pause", "args": \[[0-9]*\]' "$1" | grep -o '[0-9]*\]$' | tr -d ']' |
    awk -v min="$2" '$1 >= min { n++ } END { print n + 0 }'
}

# The outputs of a run in $1 (stderr, trace.jsonl, run.gif) whose display went away, or could
# never be reached ($3: "lost" or "unreached"), that ended with code $2: one line saying which,
# the trace whole and ending with the code, the recording whole (none at all when the run ended
# before anything was shown, at 0 ms), and no temporary file left.
check_display_loss_outputs() {
  local dir="$1" code="$2" how="$3" what="$4" t
  expect_eq "$(wc -l <"$dir/stderr")" 1 "$what: lines on standard error ($(cat "$dir/stderr"))"
  if [[ $how == lost ]]; then
    grep -q "went away" "$dir/stderr" || fail "$what: the line does not say the display went away: $(cat "$dir/stderr")"
  else
    grep -q "no window could be opened" "$dir/stderr" || fail "$what: the line does not say no window opened: $(cat "$dir/stderr")"
  fi
  check_trace_shape "$dir/trace.jsonl" "$code"
  t=$(timeline_of "$dir/trace.jsonl")
  if [[ $t != 0 || -e $dir/run.gif ]]; then
    "$GIF_CHECK" "$dir/run.gif" --timeline "$t" >/dev/null || fail "$what: the recording is not whole"
  fi
  ls "$dir" | holds partial && fail "$what: a temporary file was left"
}
