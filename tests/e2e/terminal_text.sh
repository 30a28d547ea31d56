# What a person reads in a terminal without pixel graphics, under tmux: the clock in the pane's
# title moves through the title's pause a second at a time, and in block and sextant symbols the
# screen's 8x8 texts are characters where they stand: the box's readout as the status reports it,
# and the formula prompt with its typed text, its error and the caret under the place (on CGA too,
# where the caret is drawn a little low in the last row).
source "$E2E_TOOLS/lib.bash"
command -v tmux >/dev/null || { echo "FAIL: tmux is not installed" >&2; exit 1; }

trap 'tm kill-server 2>/dev/null; rm -rf "$work"' EXIT

title() { tm display-message -p -t play '#{pane_title}'; }
await_title() {  # pattern
  local i t
  for ((i = 0; i < 200; i++)); do
    t=$(title)
    [[ $t =~ $1 ]] && return 0
    sleep 0.05
  done
  fail "the pane title [$t] never matched [$1]"
  return 1
}
await_screen() {  # fixed text
  local i
  for ((i = 0; i < 100; i++)); do
    tm capture-pane -p -t play | holds -F -- "$1" && return 0
    sleep 0.05
  done
  fail "the pane never showed [$1]: $(tm capture-pane -p -t play | grep -v '^ *$' | tail -n 4 | tr '\n' '|')"
  return 1
}
start() {  # symbols, then the program's options
  local symbols=$1
  shift
  tm kill-server 2>/dev/null
  while tm has-session 2>/dev/null; do sleep 0.1; done
  sleep 0.2
  printf '%q ' env -u DISPLAY -u WAYLAND_DISPLAY DEMO_TERMINAL_SYMBOLS="$symbols" "$LINTARSHOW" --terminal blocks "$@" \
    >"$work/play.sh"
  printf '\nsleep 600\n' >>"$work/play.sh"
  tm new-session -d -s play -x 160 -y 50 "bash $work/play.sh"
}

# The title's pause lasts 4 s: the clock reads each second of it.
start quadrants
for s in 0 1 2 3; do await_title "^lintarshow · EGA 640×350 · scene 1/8 · 0:0$s/0:56\$"; done
tm send-keys -t play q

for symbols in quadrants sextants; do
  start "$symbols" --explore --keys 'shift+right*5 shift+down*3'
  await_title ' · explore · level 1 · \(-?[0-9.]+,-?[0-9.]+\)$' || continue
  # The walk's last step: the title no longer changes.
  readout=$(title)
  for ((i = 0; i < 50; i++)); do
    sleep 0.2
    [[ $(title) == "$readout" ]] && break
    readout=$(title)
  done
  readout="(${readout##*(}"
  await_screen "$readout"
  tm send-keys -t play e
  tm send-keys -t play -l 'y = x/'
  tm send-keys -t play Enter
  await_screen '> y = x/_'
  await_screen 'unexpected end at 7'
  # The caret stands under the place the error names, one column past the text's end.
  screen=$(tm capture-pane -p -t play)
  text_line=$(grep -F '> y = x/_' <<<"$screen")
  caret_line=$(grep -A3 -F '> y = x/_' <<<"$screen" | grep -F '^' | head -n 1)
  before_text=${text_line%%_*}
  before_caret=${caret_line%%^*}
  expect_eq "${#before_caret}" "${#before_text}" "$symbols: the caret's column"
  tm send-keys -t play Escape q
done

# On CGA the caret is drawn a little low in the screen's last text row, apart from the place above
# it: it is still read as a character, under the place.
start sextants --adapter cga --explore
await_title ' · explore · '
tm send-keys -t play e
tm send-keys -t play -l 'y = x/'
tm send-keys -t play Enter
await_screen 'unexpected end at 7'
screen=$(tm capture-pane -p -t play)
text_line=$(grep -F '> y = x/_' <<<"$screen")
caret_line=$(grep -A3 -F '> y = x/_' <<<"$screen" | grep -F '^' | head -n 1)
[[ -n $caret_line ]] || fail "cga: no caret under the text: $(grep -v '^ *$' <<<"$screen" | tail -n 3 | tr '\n' '|')"
before_text=${text_line%%_*}
before_caret=${caret_line%%^*}
expect_eq "${#before_caret}" "${#before_text}" "cga: the caret's column"
tm send-keys -t play Escape q
finish
