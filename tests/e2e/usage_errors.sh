#!/usr/bin/env bash
# Bad options, missing values and outputs that cannot be written: one line on standard error,
# exit code 2, nothing on standard output, and no file left behind. --help and --version end with 0.
source "$E2E_TOOLS/lib.bash"

cd "$work" || exit 1
echo x >plain  # a regular file: nothing can be created beneath it, not even by root

cases=(
  "--bogus"
  "stray-word"
  "--adapter"
  "--adapter pcjr"
  "--adapter cga --adapter ega"
  "--reject-driver"
  "--reject-driver VGA"
  "--trace"
  "--trace --headless"
  "--snapshots --trace t.jsonl"
  "--trace missing/t.jsonl"
  "--trace plain/t.jsonl"
  "--trace ."
  "--snapshots plain"
  "--snapshots plain/sub"
  "--trace t.jsonl --snapshots plain/sub"
  "--snapshots shots --trace plain/t.jsonl"
  "--phosphor blue"
  "--speed 0"
  "--speed fast"
  "--record-scale 9"
)

for prog in "$LINTARSHOW" "$TORVASHOW"; do
  name="${prog##*/}"
  for c in "${cases[@]}"; do
    read -r -a args <<<"$c"
    run "$prog" "${args[@]}"
    expect_eq "$rc" 2 "$name $c: exit code"
    expect_eq "$out" "" "$name $c: standard output"
    lines=$(wc -l <"$work/.err")
    expect_eq "$lines" 1 "$name $c: lines on standard error ($err)"
    [[ "$err" == "$name: "* ]] || fail "$name $c: the error line does not name the program: $err"
    expect_eq "$(ls -A | joined)" ".err .out plain" "$name $c: files left behind"
  done

  # An empty name is not a file.
  for opt in --trace --snapshots; do
    run "$prog" "$opt" ""
    expect_eq "$rc:$(wc -l <"$work/.err")" "2:1" "$name $opt '': exit code and error lines"
  done

  # The cause and the name are in the line.
  run "$prog" --trace plain/t.jsonl
  expect_eq "$err" "$name: cannot write plain/t.jsonl: Not a directory" "$name: trace error line"
  run "$prog" --snapshots plain/sub
  expect_eq "$err" "$name: cannot write snapshots into plain/sub: Not a directory" "$name: snapshot error line"

  run "$prog" --help
  expect_eq "$rc" 0 "$name --help: exit code"
  [[ "$out" == *--adapter*--snapshots*--trace* ]] || fail "$name --help does not list the options"
  [[ "$out" == *"Exit codes"* ]] || fail "$name --help does not list the exit codes"
  run "$prog" --version
  expect_eq "$rc" 0 "$name --version: exit code"
  [[ "$out" =~ ^$name\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$name --version printed [$out]"
done

# Two outputs that name one file would mix into it: refused at the start, nothing written. The
# names may differ (a link, a relative path) and the file need not exist yet; a name among the
# snapshot directory's own is taken too.
mkdir -p "$work/same" && cd "$work/same" || exit 1
echo old >old.jsonl
ln -s old.jsonl link.jsonl
mkdir shots
same_cases=(
  "--trace same --record same|--trace and --record name the same file: same"
  "--trace ./same --record ../same/same|--trace and --record name the same file: ./same"
  "--trace old.jsonl --record link.jsonl|--trace and --record name the same file: old.jsonl"
  "--trace shots/0001-000000ms.png --snapshots shots|--trace shots/0001-000000ms.png is the name of a snapshot in shots"
  "--record out --snapshots out/deeper|--record out is the snapshot directory out/deeper or lies on its path"
)
for c in "${same_cases[@]}"; do
  IFS='|' read -r options line <<<"$c"
  read -r -a args <<<"$options"
  run "$LINTARSHOW" "${args[@]}"
  expect_eq "$rc:$out" "2:" "$options: exit code and standard output"
  expect_eq "$err" "lintarshow: $line" "$options: the error line"
  expect_eq "$(ls -A | joined)" "link.jsonl old.jsonl shots" "$options: files left behind"
  expect_eq "$(cat old.jsonl)" "old" "$options: the existing file"
  expect_eq "$(ls -A shots)" "" "$options: the snapshot directory"
done

# Every output is checked before any is made: a recording that cannot be written leaves no
# snapshot directory behind, however deep.
run "$LINTARSHOW" --snapshots new/deep/dir --trace t.jsonl --record /nonexistent/x.gif
expect_eq "$rc:$err" "2:lintarshow: cannot write /nonexistent/x.gif: No such file or directory" "a late failing output"
expect_eq "$(ls -A | joined)" "link.jsonl old.jsonl shots" "a late failing output: files left behind"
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
