#!/usr/bin/env bash
# torvashow plays its script to the end on each adapter: exit code 0, nothing on standard output
# or standard error (no curve is unstable), the pauses of the script, the field drawn once.
set -uo pipefail
: "${TORVASHOW:?set by ctest}"

work="$(mktemp -d "${TMPDIR:-/tmp}/e2e.XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect_eq() { [[ "$1" == "$2" ]] || fail "$3: got [$1], expected [$2]"; }

# adapter | slope-field segments | closing rectangle
cases=(
  "ega|1024|[0, 0, 639, 349]"
  "cga|896|[0, 0, 639, 199]"
  "hercules|1260|[0, 0, 719, 347]"
)
for c in "${cases[@]}"; do
  IFS='|' read -r adapter segments rectangle <<<"$c"
  trace="$work/$adapter.jsonl"
  timeout 120 "$TORVASHOW" --headless --adapter "$adapter" --trace "$trace" </dev/null >"$work/out" 2>"$work/err"
  expect_eq "$?" 0 "$adapter: exit code"
  expect_eq "$(cat "$work/out" "$work/err")" "" "$adapter: output"

  total=0
  while IFS= read -r ms; do total=$((total + ms)); done < <(grep -F '"op": "Pause",' "$trace" | grep -o '\[[0-9]*\]' | tr -d '[]')
  expect_eq "$total" 30900 "$adapter: pauses"
  expect_eq "$(grep -cF '"op": "DrawLine",' "$trace")" "$segments" "$adapter: field segments"
  expect_eq "$(grep -F '"op": "DrawRectangle",' "$trace" | grep -o '\[.*\]')" "$rectangle" "$adapter: border"
  expect_eq "$(tail -n 2 "$trace" | head -n 1 | grep -o '"op": "[A-Za-z]*", "args": \[[0-9]*\]')" \
    '"op": "SetTextScreen", "args": [2]' "$adapter: ends in text mode"
done

[[ $failures -eq 0 ]] || exit 1
