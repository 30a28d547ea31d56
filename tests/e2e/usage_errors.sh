#!/usr/bin/env bash
# The command line on the real binaries. Bad options, missing values, numbers that are not plain
# decimals in range, combinations that mean nothing and outputs that cannot be written: one line
# on standard error that names the program and says what was wanted, exit code 2, nothing on
# standard output, and no file left behind. Values read as people type them: any case, the last
# of a single-valued option counts, a leading zero is not octal. --help and --version end with 0.
source "$E2E_TOOLS/lib.bash"

cd "$work" || exit 1
echo x >plain  # a regular file: nothing can be created beneath it, not even by root

# arguments (as the shell reads them; run adds --headless) | a fragment of the error line
errors=(
  "--bogus|unknown option --bogus (see --help)"
  "--adaptor ega|unknown option --adaptor (did you mean --adapter?)"
  "--snapshot shots|unknown option --snapshot (did you mean --snapshots?)"
  "--Speed=4|unknown option --Speed (did you mean --speed?)"
  "-x|unknown option -x (see --help)"
  "stray-word|unexpected word 'stray-word'"
  "--reject-driver CGA Herc|unexpected word 'Herc'"
  "-- --adapter|unexpected word '--adapter'"
  "--adapter|--adapter needs a value: cga, ega, ega64, hercules, vga, mcga or none"
  "--adapter=|--adapter needs a value"
  "--adapter pcjr|--adapter: 'pcjr' is not one of cga, ega, ega64, hercules, vga, mcga or none"
  "--adapter egaa|'egaa' is not one of cga, ega, ega64, hercules, vga, mcga or none (did you mean ega?)"
  "--adapter cga --adapter pcjr|'pcjr' is not one of"
  "--reject-driver|--reject-driver needs a value: CGA, EGA/VGA, Herc or SansSerif"
  "--reject-driver VGA|--reject-driver: 'VGA' is not one of CGA, EGA/VGA, Herc or SansSerif"
  "--phosphor blue|--phosphor: 'blue' is not one of green, amber or white"
  "--speed nan|--speed: 'nan' is not a number (0.01 to 10000)"
  "--speed -nan|--speed: '-nan' is not a number (0.01 to 10000)"
  "--speed inf|'inf' is not a number"
  "--speed 0x10|'0x10' is not a number"
  "--speed 1e3|'1e3' is not a number"
  "--speed ' 4'|' 4' is not a number"
  "--speed fast|--speed: 'fast' is not a number (0.01 to 10000)"
  "--speed 0|--speed: '0' is out of range (0.01 to 10000)"
  "--speed 10000.5|'10000.5' is out of range (0.01 to 10000)"
  "--speed --loop|--speed: the value is missing before --loop"
  "--speed|--speed needs a value: a number, 0.01 to 10000"
  "--window-scale 2.5|--window-scale: '2.5' is not a whole number (1 to 8)"
  "--window-scale 0|--window-scale: '0' is out of range (1 to 8)"
  "--cursor-delay 0x10|--cursor-delay: '0x10' is not a whole number (0 to 1000)"
  "--cursor-delay -1|--cursor-delay: '-1' is out of range (0 to 1000)"
  "--cursor-delay 2000|'2000' is out of range (0 to 1000)"
  "--record-scale 9|--record-scale: '9' is out of range (1 to 4)"
  "--heap-limit -1|--heap-limit: '-1' is out of range"
  "--heap-limit 99999999999999999999999|'99999999999999999999999' is out of range"
  "--heap-limit 1x|'1x' is not a whole number"
  "--headless=2|--headless takes no value"
  "--loop=yes|--loop takes no value"
  "--start-at soon|--start-at: 'soon' is neither a scene number nor a time"
  "--start-at --loop|--start-at: the value is missing before --loop"
  "--fullscreen|--headless and --fullscreen cannot go together: --headless opens no window"
  "--window-scale 2|--headless and --window-scale cannot go together"
  "--terminal blocks|--headless and --terminal cannot go together"
  "--terminal vt100|--terminal: 'vt100' is not one of kitty, sixel or blocks"
  "--record run.avi|--record: 'run.avi' is not a format this program writes; a recording's name ends in .gif, .mp4 or .webm"
  "--record run|--record: 'run' has no extension"
  "--record plain.d/run|'plain.d/run' has no extension"
  "--record -x|--record: the value is missing before -x (write ./-x for a file so named)"
  "--trace|--trace needs a value: a file name"
  "--trace ''|--trace: the name is empty"
  "--snapshots ''|--snapshots: the name is empty"
  "--snapshots|--snapshots needs a value: a directory name"
  "--trace --loop|--trace: the value is missing before --loop"
  "--snapshots --trace t.jsonl|--snapshots: the value is missing before --trace"
  "--trace missing/t.jsonl|cannot write missing/t.jsonl: No such file or directory"
  "--trace plain/t.jsonl|cannot write plain/t.jsonl: Not a directory"
  "--trace .|cannot write .: Is a directory"
  "--snapshots plain|plain"
  "--snapshots plain/sub|cannot write snapshots into plain/sub: Not a directory"
  "--trace t.jsonl --snapshots plain/sub|plain/sub"
  "--snapshots shots --trace plain/t.jsonl|plain/t.jsonl"
  "--screenshot-dir missing|cannot write screenshots into missing: No such file or directory"
  "--screenshot-dir plain|cannot write screenshots into plain: Not a directory"
  "--screenshot-dir|--screenshot-dir needs a value: a directory name"
  "--record run.gif --trace plain/t.jsonl|plain/t.jsonl"
  "--adapter $'e\nga'|'e\\nga' is not one of"
  "--help=1|--help takes no value (see --help)"
  "-h=1|-h takes no value"
  "--version=1|--version takes no value"
  "--keys $'\e]0;x\a'|--keys: unknown key '\\x1b]0;x\\x07'"
  "--keys $'wait:\e'|--keys: 'wait:\\x1b' is not a wait"
  "--explore --start-at 2|--start-at 2 names a scene, and explore mode has none"
)

for prog in "$LINTARSHOW" "$TORVASHOW"; do
  name="${prog##*/}"
  for row in "${errors[@]}"; do
    IFS='|' read -r args fragment <<<"$row"
    eval "set -- $args"
    run "$prog" "$@"
    expect_eq "$rc" 2 "$name $args: exit code"
    expect_eq "$out" "" "$name $args: standard output"
    expect_eq "$(wc -l <"$work/.err")" 1 "$name $args: lines on standard error ($err)"
    [[ "$err" == "$name: "* ]] || fail "$name $args: the error line does not name the program: $err"
    [[ "$err" == *"$fragment"* ]] || fail "$name $args: the error line [$err] lacks [$fragment]"
    expect_eq "$(ls -A | joined)" ".err .out plain" "$name $args: files left behind"
  done

  # Values as people type them; the trace shows what the emulated machine was given.
  # arguments | exit code | standard output | an op of the trace and what one of its lines holds
  accepted=(
    "--adapter HERCULES|0||OpenGraphics|\"args\": [0, 0], \"ret\": [7, 0]"
    "--adapter cga --adapter Ega|0||OpenGraphics|\"args\": [0, 0], \"ret\": [3, 1]"
    "--cursor-delay 010|0||CursorDelay|\"args\": [10]"
    "--cursor-delay 15 --cursor-delay 08|0||CursorDelay|\"args\": [8]"
    "--cursor-delay 7.0|0||CursorDelay|\"args\": [7]"
    "--reject-driver herc|1|HercWrong graphics adapter: program terminated.|RegisterLinkedDriver|\"args\": [2], \"ret\": -1"
    "--reject-driver=sansSERIF|1|SansSerifWrong graphics adapter: program terminated.|RegisterLinkedFont|\"ret\": -1"
  )
  for row in "${accepted[@]}"; do
    IFS='|' read -r args code stdout op line <<<"$row"
    eval "set -- $args"
    run "$prog" "$@" --trace t.jsonl
    expect_eq "$rc:$out:$err" "$code:$stdout:" "$name $args: exit code and output"
    trace_lines t.jsonl "$op" | holds -F -- "$line" ||
      fail "$name $args: no $op in the trace has [$line]: $(trace_lines t.jsonl "$op" | head -n 3 | joined)"
    rm -f t.jsonl
  done

  # Two outputs through a link to a file not made yet: the link leads to the other output.
  ln -s real.gif link.gif
  run "$prog" --trace real.gif --record link.gif
  expect_eq "$rc:$err" "2:$name: --trace and --record name the same file: real.gif" "$name: two outputs through a dangling link"
  # Alone, the recording is written through the link, which stays a link.
  run "$prog" --record link.gif
  expect_eq "$rc:$err" "0:" "$name --record through a dangling link"
  [[ -L link.gif && "$(head -c 6 real.gif 2>/dev/null)" == GIF89a ]] || fail "$name: the link was not written through"
  rm -f link.gif real.gif

  # The recording's format comes from its name's ending, in any case; a device has none.
  run "$prog" --adapter cga --record run.GIF
  expect_eq "$rc:$err" "0:" "$name --record run.GIF"
  expect_eq "$(head -c 6 run.GIF 2>/dev/null)" "GIF89a" "$name --record run.GIF: a GIF"
  rm -f run.GIF
  run "$prog" --record /dev/null
  expect_eq "$rc:$err" "0:" "$name --record /dev/null"

  run "$prog" --help
  expect_eq "$rc:$err" "0:" "$name --help: exit code and standard error"
  help="$out"
  [[ "${help%%$'\n'*}" == *.* ]] || fail "$name --help: the first line is not a sentence: ${help%%$'\n'*}"
  for part in "Playing:" "Outputs:" "The emulated PC:" "Keys while playing" "Exit codes:" \
    "--speed F" "(default 1)" "--cursor-delay MS" "(default 15)" "--adapter KIND" "(default ega)" \
    "--record-scale N" "q or Escape" "Tab" "143"; do
    [[ "$help" == *"$part"* ]] || fail "$name --help lacks [$part]"
  done
  # Each program lists its own explore keys, none of the other's.
  if [[ $name == lintarshow ]]; then
    own=("Backspace" "1 .. 5" "enlarge the boxed region") other=("clear the flow curves" "flow curve")
  else
    own=("clear the flow curves" "trace the flow curve") other=("Backspace" "1 .. 5" "enlarge" "parent frame")
  fi
  for part in "${own[@]}"; do [[ "$help" == *"$part"* ]] || fail "$name --help lacks its key [$part]"; done
  for part in "${other[@]}"; do [[ "$help" != *"$part"* ]] || fail "$name --help lists a key it lacks [$part]"; done
  # No parser notation: no type names, no brackets of ranges, no "=default", no ellipses.
  for notation in "TEXT" " INT" "FLOAT" "[1 - 4]" "in [" "=ega" "..." "Excludes" "REQUIRED"; do
    [[ "$help" != *"$notation"* ]] || fail "$name --help shows parser notation [$notation]"
  done
  while IFS= read -r line; do
    ((${#line} <= 100)) || fail "$name --help: a line of ${#line} columns: $line"
  done <<<"$help"

  # The information flags answer beside a bad option, one as the other.
  for flag in --help --version; do
    run "$prog" --speed fast "$flag" --bogus
    expect_eq "$rc:$err" "0:" "$name --speed fast $flag --bogus: exit code and standard error"
  done
  run "$prog" --version
  expect_eq "$rc" 0 "$name --version: exit code"
  [[ "$out" =~ ^$name\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$name --version printed [$out]"

  # A standard output that cannot take the help, the version or the scenes: a line, and not 0.
  if [[ -w /dev/full ]]; then
    for flag in --help --version; do
      "$prog" "$flag" >/dev/full 2>"$work/.err"
      code=$?
      expect_eq "$code" 74 "$name $flag >/dev/full: exit code"
      expect_eq "$(cat "$work/.err")" "$name: cannot write the ${flag#--}: No space left on device" \
        "$name $flag >/dev/full: error line"
    done
    "$prog" --list-scenes >/dev/full 2>"$work/.err"
    code=$?
    expect_eq "$code" 74 "$name --list-scenes >/dev/full: exit code"
    expect_eq "$(cat "$work/.err")" "$name: cannot write the list of scenes: No space left on device" \
      "$name --list-scenes >/dev/full: error line"
  fi
done

# Two outputs that name one file would mix into it: refused at the start, nothing written. The
# names may differ (a link, a relative path) and the file need not exist yet; a name among the
# snapshot directory's own is taken too.
mkdir -p "$work/same" && cd "$work/same" || exit 1
echo old >old.gif
ln -s old.gif link.gif
mkdir shots
same_cases=(
  "--trace same.gif --record same.gif|--trace and --record name the same file: same.gif"
  "--trace ./same.gif --record ../same/same.gif|--trace and --record name the same file: ./same.gif"
  "--trace old.gif --record link.gif|--trace and --record name the same file: old.gif"
  "--trace shots/0001-000000ms.png --snapshots shots|--trace shots/0001-000000ms.png is the name of a snapshot in shots"
  "--record out.gif --snapshots out.gif/deeper|--record out.gif is the snapshot directory out.gif/deeper or lies on its path"
)
for c in "${same_cases[@]}"; do
  IFS='|' read -r options line <<<"$c"
  read -r -a args <<<"$options"
  run "$LINTARSHOW" "${args[@]}"
  expect_eq "$rc:$out" "2:" "$options: exit code and standard output"
  expect_eq "$err" "lintarshow: $line" "$options: the error line"
  expect_eq "$(ls -A | joined)" "link.gif old.gif shots" "$options: files left behind"
  expect_eq "$(cat old.gif)" "old" "$options: the existing file"
  expect_eq "$(ls -A shots)" "" "$options: the snapshot directory"
done

# Every output is checked before any is made: a recording that cannot be written leaves no
# snapshot directory behind, however deep.
run "$LINTARSHOW" --snapshots new/deep/dir --trace t.jsonl --record /nonexistent/x.gif
expect_eq "$rc:$err" "2:lintarshow: cannot write /nonexistent/x.gif: No such file or directory" "a late failing output"
expect_eq "$(ls -A | joined)" "link.gif old.gif shots" "a late failing output: files left behind"
cd "$work" || exit 1

# An output that fails during the run: reported in one line at the end, exit code 74.
if [[ -w /dev/full ]]; then
  run "$LINTARSHOW" --trace /dev/full
  expect_eq "$rc" 74 "--trace /dev/full: exit code"
  expect_eq "$err" "lintarshow: cannot write /dev/full: No space left on device" "--trace /dev/full: error line"
  [[ -c /dev/full ]] || fail "/dev/full is no longer a device"
fi

# Standard output as the trace: a pipe is written in place, and the link /dev/stdout stays a link.
"$LINTARSHOW" --headless --trace /dev/stdout </dev/null 2>"$work/.err" | cat >"$work/piped.jsonl"
expect_eq "${PIPESTATUS[0]}" 0 "--trace /dev/stdout: exit code"
check_trace_shape "$work/piped.jsonl" 0
[[ -L /dev/stdout ]] || fail "/dev/stdout is no longer a link"

# ... and redirected into a file: the file the link names gets the trace.
"$LINTARSHOW" --headless --trace /dev/stdout </dev/null >"$work/redirected.jsonl"
check_trace_shape "$work/redirected.jsonl" 0
[[ -L /dev/stdout ]] || fail "/dev/stdout is no longer a link after a redirected run"

finish
