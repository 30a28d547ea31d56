# Shared helpers of the end-to-end scripts (sourced; not a test of its own).
#
# Usage:
#   source "$E2E_TOOLS/e2e_lib.bash"
#   check "heap-limit lintarshow" "--heap-limit 0 stops with 203" expect_run 203 "" "$STOP_LINE" -- "$LINTARSHOW" --heap-limit 0
#   check - "plays to the end" expect_run 0 - "" -- "$LINTARSHOW" --headless
#   finish
#
# A check's first argument is its key in pending.txt, or - for a check that must pass now.
set -u

E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/e2e.XXXXXX")
trap 'rm -rf "$E2E_WORK"' EXIT
failures=0
waiting=0

is_pending() {
  [ "$1" != - ] && grep -qxF "$1" "$E2E_TOOLS/pending.txt"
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
  "$@" </dev/null >"$E2E_WORK/out" 2>"$E2E_WORK/err" || got=$?
  local ok=0
  if [ "$got" != "$code" ]; then echo "exit code $got, wanted $code"; ok=1; fi
  if [ "$out" != - ] && [ "$(cat "$E2E_WORK/out")" != "$out" ]; then
    echo "standard output was [$(head -c 400 "$E2E_WORK/out")], wanted [$out]"; ok=1
  fi
  if [ "$err" != - ] && [ "$(cat "$E2E_WORK/err")" != "$err" ]; then
    echo "standard error was [$(head -c 400 "$E2E_WORK/err")], wanted [$err]"; ok=1
  fi
  return $ok
}

# expect_one_stderr_line CODE PATTERN -- COMMAND...: exit code CODE and exactly one line on
# standard error, matching the extended regular expression PATTERN.
expect_one_stderr_line() {
  local code=$1 pattern=$2
  shift 3
  local got=0
  "$@" </dev/null >"$E2E_WORK/out" 2>"$E2E_WORK/err" || got=$?
  local lines
  lines=$(wc -l <"$E2E_WORK/err")
  if [ "$got" != "$code" ]; then echo "exit code $got, wanted $code; stderr: $(head -c 300 "$E2E_WORK/err")"; return 1; fi
  if [ "$lines" != 1 ]; then echo "$lines lines on standard error: $(head -c 400 "$E2E_WORK/err")"; return 1; fi
  if ! grep -Eq -- "$pattern" "$E2E_WORK/err"; then echo "standard error [$(cat "$E2E_WORK/err")] does not match [$pattern]"; return 1; fi
}

# trace_ends_with_exit CODE TRACE -- COMMAND...: the command, run with --trace TRACE, exits with
# CODE and its trace is whole, ending with the Exit line of that code.
trace_ends_with_exit() {
  local code=$1 trace=$2
  shift 3
  local got=0
  "$@" --trace "$trace" </dev/null >"$E2E_WORK/out" 2>"$E2E_WORK/err" || got=$?
  if [ "$got" != "$code" ]; then echo "exit code $got, wanted $code"; return 1; fi
  if [ ! -f "$trace" ]; then echo "no trace written"; return 1; fi
  if ! tail -n 1 "$trace" | grep -Eqx "\{\"t\": [0-9]+, \"op\": \"Exit\", \"args\": \[$code\]\}"; then
    echo "the trace ends with [$(tail -n 1 "$trace")]"; return 1
  fi
}

# Whether the binaries are built with the sanitizers, whose run-time needs file descriptors and
# address space of its own: checks that take those away cannot run there.
sanitized() {
  grep -qa __asan_init "$LINTARSHOW"
}

finish() {
  echo "$failures failed, $waiting waiting"
  [ "$failures" = 0 ]
}
