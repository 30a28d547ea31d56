#!/usr/bin/env bash
# Snapshots on each adapter: one PNG when each pause begins, named with its index and virtual
# time, in the size of the screen shown, and one of the final text screen.
source "$E2E_TOOLS/lib.bash"

# adapter | title and product screen size | final text screen size
cases=(
  "ega|640x350|640x350"
  "hercules|720x348|640x350"
  "cga|320x200|640x200"
)

for c in "${cases[@]}"; do
  IFS='|' read -r adapter screen text <<<"$c"
  dir="$work/$adapter/shots"  # two levels that do not exist yet
  trace="$work/$adapter.jsonl"
  run "$LINTARSHOW" --adapter "$adapter" --snapshots "$dir" --trace "$trace"
  expect_eq "$rc" 0 "$adapter: exit code"
  expect_eq "$out$err" "" "$adapter: output"
  [[ -d "$dir" ]] || { fail "$adapter: no snapshot directory"; continue; }

  mapfile -t names < <(ls -A "$dir")
  pauses=$(trace_args "$trace" Pause 0 | grep -c '^[1-9]')
  expect_eq "${#names[@]}" "$((pauses + 1))" "$adapter: one picture per pause and one at the end"
  expect_eq "${names[0]:-}" "0001-000000ms.png" "$adapter: title snapshot"
  expect_eq "${names[1]:-}" "0002-004000ms.png" "$adapter: product snapshot"
  last_t=$(tail -n 1 "$trace" | grep -o '"t": [0-9]*' | grep -o '[0-9]*$')
  expect_eq "${names[-1]}" "$(printf '%04d-%06dms-final.png' "${#names[@]}" "$last_t")" "$adapter: final snapshot"

  # Every name in order: index from 1, the time of its pause.
  mapfile -t starts < <(trace_lines "$trace" Pause | grep -v '"args": \[0\]' | grep -o '"t": [0-9]*' | grep -o '[0-9]*$')
  for i in "${!starts[@]}"; do
    expect_eq "${names[$i]:-}" "$(printf '%04d-%06dms.png' $((i + 1)) "${starts[$i]}")" "$adapter: snapshot $((i + 1))"
  done

  expect_eq "$(png_size "$dir/${names[0]}")" "$screen" "$adapter: title snapshot size"
  expect_eq "$(png_size "$dir/${names[1]}")" "$screen" "$adapter: product snapshot size"
  expect_eq "$(png_size "$dir/${names[-1]}")" "$text" "$adapter: final snapshot size"
  leftovers=$(ls -A "$dir" | grep -v '^[0-9]\{4,\}-[0-9]\{6,\}ms\(-final\)\?\.png$')
  expect_eq "$leftovers" "" "$adapter: other files in the snapshot directory"
done

# An existing directory is used as it is; a run that ends at start-up still leaves its final picture.
mkdir -p "$work/existing"
run "$LINTARSHOW" --adapter none --snapshots "$work/existing"
expect_eq "$rc" 1 "none: exit code"
expect_eq "$(ls -A "$work/existing" | joined)" "0001-000000ms-final.png" "none: snapshots"

# A copy of the program without its picture codecs beside it or in ../lib/tessolaverdine: refused
# at the start in one line, before the directory is made; without snapshots the script plays.
mkdir -p "$work/alone/bin"
cp "$LINTARSHOW" "$work/alone/bin/lintarshow"
run "$work/alone/bin/lintarshow" --headless --snapshots "$work/alone/snaps"
expect_eq "$rc:$(wc -l <"$work/.err")" "2:1" "without the codecs: exit code and error lines"
[[ $err == "lintarshow: cannot write snapshots into $work/alone/snaps: cannot find the module picture_codecs.so"* ]] ||
  fail "without the codecs: standard error [$err]"
[[ -e "$work/alone/snaps" ]] && fail "without the codecs: the snapshot directory was made"
run "$work/alone/bin/lintarshow" --headless
expect_eq "$rc:$err" "0:" "without the codecs, no snapshots: exit code and standard error"

finish
