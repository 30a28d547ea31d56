# Every exit code of the programs' table that an option of the emulated machine can produce, on
# the real binaries. The run-time stops that the fixed scripts never reach (200, 205, 207) are
# tested on their routines (tests/host/process/runtime_stops_test.cpp, tests/graphics/realmath_test.cpp);
# output faults (74) in output_faults.sh, signals (130, 143) in signals.sh.
source "$E2E_TOOLS/lib.bash"

ABORT="Wrong graphics adapter: program terminated."
HEAP_STOP="Run-time error 203: heap overflow: a memory request could not be met."

for prog in lintarshow torvashow; do
  bin=$LINTARSHOW
  [ "$prog" = torvashow ] && bin=$TORVASHOW

  # 0: the whole script on every adapter that starts, with the run-time stops armed (the host
  # always arms them), and not one line on standard error.
  for adapter in cga ega ega64 hercules vga; do
    check - "$prog on $adapter plays to the end" expect_run 0 - "" -- "$bin" --headless --adapter "$adapter"
  done
  check - "$prog --help" expect_run 0 - "" -- "$bin" --help
  check - "$prog --version" expect_run 0 "$prog $("$bin" --version | cut -d' ' -f2)" "" -- "$bin" --version

  # 1: graphics cannot be started. No adapter, or one whose fallback cannot open: nothing on
  # standard output, one line on standard error that says why.
  for adapter in none mcga; do
    check - "$prog on $adapter ends with 1 and says why on standard error" expect_one_stderr_line 1 \
      "^$prog: graphics could not be started: " -- "$bin" --headless --adapter "$adapter"
    check - "$prog on $adapter prints nothing on standard output" expect_run 1 "" - -- "$bin" --headless --adapter "$adapter"
  done
  # A rejected registration: its name, directly followed by the abort line, on standard output.
  for name in CGA EGA/VGA Herc SansSerif; do
    check - "$prog with $name rejected ends with 1 and its line" \
      expect_run 1 "$name$ABORT" "" -- "$bin" --headless --reject-driver "$name"
  done
  # The first rejected registration in start-up order is the one that speaks.
  check - "$prog with Herc and CGA rejected names CGA" \
    expect_run 1 "CGA$ABORT" "" -- "$bin" --headless --reject-driver Herc --reject-driver CGA

  # 2: bad options, one line on standard error, nothing drawn, nothing on standard output.
  for args in "--bogus" "--adapter pcjr" "--speed 0" "--record-scale 9" "--heap-limit -1" \
              "--reject-driver VGA" "--cursor-delay 2000" "--window-scale 0" "extra"; do
    # shellcheck disable=SC2086
    check - "$prog $args is a usage error" expect_one_stderr_line 2 "^$prog: " -- "$bin" --headless $args
  done
  # 2: an output that cannot be written at the start; nothing is left behind.
  check - "$prog --trace into a missing directory" expect_one_stderr_line 2 \
    "^$prog: cannot write $work/missing/t.jsonl: No such file or directory$" -- \
    "$bin" --headless --trace "$work/missing/t.jsonl"
  check - "$prog --trace onto a directory" expect_one_stderr_line 2 \
    "^$prog: cannot write $work: Is a directory$" -- "$bin" --headless --trace "$work"
  touch "$work/plain"
  check snapshots "$prog --snapshots under a plain file" expect_one_stderr_line 2 \
    "^$prog: cannot .*$work/plain/snaps" -- "$bin" --headless --snapshots "$work/plain/snaps"
  check record "$prog --record into a missing directory" expect_one_stderr_line 2 \
    "^$prog: cannot write $work/missing/r.gif: No such file or directory$" -- \
    "$bin" --headless --record "$work/missing/r.gif"

  # 203: no heap at all. The first record or buffer the program takes stops it; nothing on
  # standard output, one line on standard error.
  check "heap-limit $prog" "$prog --heap-limit 0 stops with 203" \
    expect_run 203 "" "$HEAP_STOP" -- "$bin" --headless --heap-limit 0
  # And with the trace on, the stop still finishes it, the Exit line last.
  check "heap-limit $prog" "$prog --heap-limit 0 finishes its trace" \
    trace_ends_with_exit 203 "$work/heap.jsonl" -- "$bin" --headless --heap-limit 0
done

# Nothing may be left behind by any of these runs but the files made here.
leftovers=$(find "$work" -name '*.partial-*')
check - "no temporary file is left behind" test -z "$leftovers"

finish
