# Started with standard input, output or error closed, the programs still keep every output to
# its own file: what would have gone to the closed descriptor is lost, as its closing asked, and
# never lands in a trace or at the head of a recording.
source "$E2E_TOOLS/lib.bash"

for prog in "$LINTARSHOW" "$TORVASHOW"; do
  name="${prog##*/}"

  # The refusal line goes to standard output; closed, it must not be written into the trace,
  # which stays exactly the trace of the same run with standard output open.
  trace="$work/$name-refused.jsonl"
  "$prog" --headless --reject-driver CGA --trace "$trace" </dev/null >&- 2>"$work/.err"
  expect_eq "$?" 1 "$name >&-: exit code"
  check_trace_shape "$trace" 1
  "$prog" --headless --reject-driver CGA --trace "$work/$name-open.jsonl" </dev/null >/dev/null 2>&1
  cmp -s "$trace" "$work/$name-open.jsonl" || fail "$name >&-: the trace differs from one with standard output open"

  # The no-window note goes to standard error; closed, it must not open the recording.
  gif="$work/$name.gif"
  env -u DISPLAY -u WAYLAND_DISPLAY "$prog" --record "$gif" --trace "$work/$name.jsonl" </dev/null >/dev/null 2>&-
  expect_eq "$?" 0 "$name 2>&-: exit code"
  expect_eq "$(head -c 6 "$gif" 2>/dev/null)" "GIF89a" "$name 2>&-: the recording's first bytes"
  "$GIF_CHECK" "$gif" >/dev/null || fail "$name 2>&-: the recording does not decode"
  check_trace_shape "$work/$name.jsonl" 0

  # All three closed at once: the run is whole all the same.
  "$prog" --headless --trace "$work/$name-all.jsonl" <&- >&- 2>&-
  expect_eq "$?" 0 "$name with 0, 1 and 2 closed: exit code"
  check_trace_shape "$work/$name-all.jsonl" 0
done

finish
