#!/usr/bin/env bash
# scripts/play on the programs this build made: one program by name or both in turn, headless.
# With both, each output is named for its program and the script says so; each recording holds
# its own program's run (its delays add up to that program's timeline). A program's failure ends
# the script with its code, before the next one starts.
source "$E2E_TOOLS/lib.bash"
: "${GIF_CHECK:?set by ctest}"

root="$(cd "$E2E_TOOLS/../.." && pwd)"
preset="$(basename "$(dirname "$(dirname "$LINTARSHOW")")")"
if [[ $LINTARSHOW != "$root/build/$preset/lintarshow/lintarshow" ]]; then
  echo "SKIP: the programs were not built in a preset's directory under $root/build"
  exit 0
fi
play() {  # arguments...: sets rc, err
  PLAY_PRESET="$preset" BUILD_JOBS=2 timeout 300 bash "$root/scripts/play" "$@" </dev/null >"$work/.out" 2>"$work/.err"
  rc=$?
  err="$(cat "$work/.err")"
}

# The recording's delays add up to the run's timeline, from the trace of the same run.
recording_matches() {  # gif trace
  local timeline
  timeline=$(timeline_of "$2")
  [[ -n $timeline ]] || { fail "$2 has no Exit line"; return; }
  "$GIF_CHECK" "$1" --timeline "$timeline" >/dev/null || fail "$1 does not last the $timeline ms of its run"
  echo "$timeline"
}

cd "$work" || exit 1

# One program by name: only its files.
mkdir one
play torvashow --headless --record one/run.gif --trace one/run.jsonl
expect_eq "$rc" 0 "torvashow alone: exit code ($err)"
expect_eq "$(ls one | joined)" "run.gif run.jsonl" "torvashow alone: the files"
[[ "$err" == *"play: torvashow"* ]] || fail "torvashow alone: the script does not say what plays: $err"
[[ "$err" != *lintarshow\ \(* ]] || fail "torvashow alone: lintarshow was played too: $err"
one=$(recording_matches one/run.gif one/run.jsonl)
expect_eq "$(grep -c '"op": "RegisterLinkedDriver"' one/run.jsonl)" 3 "torvashow alone: one start-up in the trace"

# Both: each output named apart, in both spellings of an option; both say what they became.
mkdir both
play --headless --record both/run.gif --trace=both/run.jsonl --snapshots both/shots
expect_eq "$rc" 0 "both: exit code ($err)"
expect_eq "$(ls both | joined)" "run-lintarshow.gif run-lintarshow.jsonl run-torvashow.gif run-torvashow.jsonl shots-lintarshow shots-torvashow" \
  "both: the files"
[[ "$err" == *"both/run.gif, given for both programs, becomes both/run-lintarshow.gif and both/run-torvashow.gif"* ]] ||
  fail "both: the script does not say how the recording is named: $err"
[[ "$err" == *"lintarshow (1 of 2)"*"torvashow (2 of 2)"* ]] || fail "both: the order is not said: $err"
lintar=$(recording_matches both/run-lintarshow.gif both/run-lintarshow.jsonl)
torva=$(recording_matches both/run-torvashow.gif both/run-torvashow.jsonl)
expect_eq "$torva" "$one" "both: torvashow's run is as long as when it plays alone"
[[ -n $lintar && $lintar != "$torva" ]] || fail "both: the two recordings last the same ($lintar ms): one replaced the other?"
[[ -n "$(ls both/shots-lintarshow)" && -n "$(ls both/shots-torvashow)" ]] || fail "both: a snapshot directory is empty"
echo "recordings: lintarshow $lintar ms, torvashow $torva ms"

# The build said one line, not one per step (standard error is no terminal here).
expect_eq "$(grep -c '^play: building' "$work/.err")" 1 "both: one line about the build"
[[ -s "$root/build/play-build.log" ]] || fail "the build log is missing"

# Without a window, the stop keys are said as well.
play lintarshow --speed 10000 --trace /dev/null
[[ "$err" == *"play: lintarshow: q or Escape ends it"* ]] || fail "the script does not say how to stop: $err"

# A device is left as it is: both traces go into the pipe in turn.
PLAY_PRESET="$preset" bash "$root/scripts/play" --headless --trace /dev/stdout </dev/null 2>/dev/null | cat >"$work/piped"
expect_eq "${PIPESTATUS[0]}" 0 "both into /dev/stdout: exit code"
expect_eq "$(grep -c '"op": "Exit"' "$work/piped")" 2 "both into /dev/stdout: two whole traces"
[[ -L /dev/stdout ]] || fail "/dev/stdout is no longer a link"

# The program slot: a word that names neither program is a usage error of the script's own, said
# in one line with the nearest name, before anything is built; the two names in any other case
# are slips too. A word far from both gets no suggestion.
# first word | the words after it | what the line says of the first word
slot=(
  "lintarshw||'lintarshw' is neither (did you mean lintarshow?)"
  "Torvashow|--speed 2|'Torvashow' is neither (did you mean torvashow?)"
  "run.gif|--headless|'run.gif' is neither"
  $'li\nnt||\'li\\nnt\' is neither'
)
for row in "${slot[@]}"; do
  IFS='|' read -r -d '' word rest said <<<"$row" || true
  said=${said%$'\n'}
  read -r -a more <<<"$rest"
  play "$word" "${more[@]}"
  expect_eq "$rc" 2 "program slot $word: exit code"
  expect_eq "$(wc -l <"$work/.err")" 1 "program slot $word: one line ($err)"
  [[ $err == "play: the first word names the program, lintarshow or torvashow, and $said" ]] ||
    fail "program slot $word: the line says [$err], not [...$said]"
  [[ ! -s $work/.out ]] || fail "program slot $word: something on standard output"
done

# --help without a program is the script's own help, on standard output: nothing built or played,
# no note on standard error. With a program named it is the program's help, with no note either.
play --speed 2 --help
expect_eq "$rc" 0 "--help: exit code"
expect_eq "$(head -n 1 "$work/.out")" "Usage: bash scripts/play [lintarshow|torvashow] [OPTIONS]" "--help: the first line"
grep -qF "names the program" "$work/.out" || fail "--help: the script's help does not say what the first word is"
expect_eq "$err" "" "--help: standard error"
play torvashow --help
expect_eq "$rc" 0 "torvashow --help: exit code"
grep -q "^Usage: torvashow" "$work/.out" || fail "torvashow --help: not the program's help: $(head -n 2 "$work/.out")"
[[ $err != *"ends it"* ]] || fail "torvashow --help: a note on how to stop what does not play: $err"

# A usage error ends the script with its code; the second program never starts.
play --adapter pcjr --headless
expect_eq "$rc" 2 "bad option: exit code"
expect_eq "$(grep -c "is not one of" "$work/.err")" 1 "bad option: one program spoke"
[[ "$err" != *"torvashow (2 of 2)"* ]] || fail "bad option: torvashow was started after lintarshow failed: $err"

finish
