# Without a display the programs say so in one line, tell how to record, and play on headless,
# waiting for nothing; --headless is silent.
source "$E2E_TOOLS/lib.bash"

for bin in "$LINTARSHOW" "$TORVASHOW"; do
  start=$SECONDS
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$bin" >/dev/null 2>"$work/stderr"
  code=$?
  [[ $code == 0 ]] || fail "$bin without a display ended with $code"
  (( SECONDS - start < 5 )) || fail "$bin without a display waited"
  [[ $(wc -l <"$work/stderr") == 1 ]] || fail "expected one line on stderr, got: $(cat "$work/stderr")"
  grep -q "no window could be opened" "$work/stderr" || fail "the line does not say that no window opened"
  grep -q -- "--record FILE.gif" "$work/stderr" || fail "the line does not say how to record"

  env -u DISPLAY -u WAYLAND_DISPLAY "$bin" --headless >/dev/null 2>"$work/stderr" || fail "$bin --headless"
  [[ ! -s $work/stderr ]] || fail "--headless wrote to stderr: $(cat "$work/stderr")"

  # A display that cannot be reached is named as a person knows it, and a run that records
  # already is not told to record.
  env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:99 "$bin" --record "$work/run.gif" >/dev/null 2>"$work/stderr" ||
    fail "$bin on an unreachable display"
  expect_eq "$(cat "$work/stderr")" "$(basename "$bin"): no window could be opened (cannot open display :99); recording without one" \
    "$(basename "$bin") on an unreachable display, recording"
  [[ -s $work/run.gif ]] || fail "$bin on an unreachable display recorded nothing"
done
finish
