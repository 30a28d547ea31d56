#!/usr/bin/env bash
# Every way graphics start-up can fail, on both programs: a rejected driver or font prints its one
# line and exits 1; an adapter that cannot be started exits 1 with nothing on standard output and
# one line on standard error that says why. The trace still ends with the exit record.
source "$E2E_TOOLS/lib.bash"

for prog in "$LINTARSHOW" "$TORVASHOW"; do
  name="${prog##*/}"

  # adapter | why, as standard error says it
  for c in "none|detection found no graphics adapter, then opening CGA mode 0 failed: no adapter that shows the CGA modes is installed" \
    "mcga|detection found the MCGA (best mode 5), then opening CGA mode 5 failed: the CGA driver has no mode 5"; do
    IFS='|' read -r adapter why <<<"$c"
    trace="$work/$name-$adapter.jsonl"
    run "$prog" --adapter "$adapter" --trace "$trace"
    expect_eq "$rc" 1 "$name --adapter $adapter: exit code"
    expect_eq "$out" "" "$name --adapter $adapter: standard output"
    expect_eq "$err" "$name: graphics could not be started: $why" "$name --adapter $adapter: standard error"
    check_trace_shape "$trace" 1
    [[ -z "$(trace_lines "$trace" DrawText)" ]] || fail "$name --adapter $adapter: drew text"
    run "$prog" --adapter "$adapter"
    expect_eq "$rc:$out:$(wc -l <"$work/.err")" "1::1" "$name --adapter $adapter without trace"
    # A start point the script never gets to, or a list of scenes it cannot give, hides nothing:
    # the start-up's own line and code win.
    for extra in "--start-at 100ms" "--start-at 1" "--list-scenes"; do
      eval "set -- $extra"
      run "$prog" --adapter "$adapter" "$@"
      expect_eq "$rc:$out:$err" "1::$name: graphics could not be started: $why" "$name --adapter $adapter $extra"
    done
  done

  # Each rejected registration, on the adapter that would use it and on the default one.
  for pair in "CGA cga" "CGA ega" "EGA/VGA ega" "EGA/VGA cga" "Herc hercules" "Herc ega" "SansSerif ega" \
    "SansSerif cga"; do
    read -r reject adapter <<<"$pair"
    trace="$work/$name-reject.jsonl"
    run "$prog" --adapter "$adapter" --reject-driver "$reject" --trace "$trace"
    expect_eq "$rc" 1 "$name --reject-driver $reject ($adapter): exit code"
    expect_eq "$out" "${reject}Wrong graphics adapter: program terminated." \
      "$name --reject-driver $reject ($adapter): standard output"
    expect_eq "$(od -An -c "$work/.out" | tr -d ' \n' | tail -c 2)" '\n' "$name: the line ends with a newline"
    expect_eq "$err" "" "$name --reject-driver $reject: standard error"
    check_trace_shape "$trace" 1
    expect_eq "$(trace_lines "$trace" OpenGraphics)" "" "$name --reject-driver $reject: graphics opened"
  done

  for extra in "--start-at 100ms" "--start-at 2" "--list-scenes"; do
    eval "set -- $extra"
    run "$prog" --reject-driver CGA --adapter cga "$@"
    expect_eq "$rc:$out:$err" "1:CGAWrong graphics adapter: program terminated.:" "$name --reject-driver CGA $extra"
  done
  # A heap too small for the script: its run-time stop, not an empty list of scenes.
  run "$prog" --heap-limit 10 --list-scenes
  expect_eq "$rc:$out" "203:" "$name --heap-limit 10 --list-scenes"
  [[ "$err" == "Run-time error 203: "* ]] || fail "$name --heap-limit 10 --list-scenes: standard error [$err]"

  # Two rejections: the first registration that fails decides, and only one line is printed.
  run "$prog" --reject-driver Herc --reject-driver CGA
  expect_eq "$rc:$out" "1:CGAWrong graphics adapter: program terminated." "$name: two rejections"
done

finish
