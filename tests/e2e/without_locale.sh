#!/usr/bin/env bash
# One terminal test and one window test as on a fresh machine that sets no locale: env -i with
# only PATH, HOME and what ctest gives the tests (the programs and tools, the sanitizers'
# settings), so a harness or a program that needs the person's locale fails here, even on a
# machine that sets one.
source "$E2E_TOOLS/lib.bash"

tools=()
for var in LINTARSHOW TORVASHOW E2E_TOOLS GIF_CHECK WINDOW_CHECK TERM_CHECK VIDEO_CHECK TMPDIR \
  ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
  [[ -n ${!var:-} ]] && tools+=("$var=${!var}")
done
for test in player_terminal window_size; do
  if env -i PATH="$PATH" HOME="${HOME:-/root}" "${tools[@]}" bash "$E2E_TOOLS/$test.sh" >"$work/$test.log" 2>&1; then
    echo "ok    $test without a locale"
  else
    fail "$test without a locale: $(tail -n 20 "$work/$test.log")"
  fi
done
finish
