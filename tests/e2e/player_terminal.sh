# The player's keys in a terminal under tmux: the pane's title (set by the standard title
# sequence) follows Space, Right, End and -, the help appears over the picture, and q ends the run
# with exit code 0 and the terminal given back; the trace ends where the screen stood. A run whose
# locale is not UTF-8 sends plain ASCII: the title reads in ASCII, the picture is coloured spaces.
source "$E2E_TOOLS/lib.bash"
: "${TERM_CHECK:?set by ctest}"
command -v tmux >/dev/null || { echo "FAIL: tmux is not installed" >&2; exit 1; }

trap 'tm kill-server 2>/dev/null; rm -rf "$work"' EXIT

title() { tm display-message -p -t "${1:-play}" '#{pane_title}'; }
await_title() {  # pattern [session]
  local i t
  for ((i = 0; i < 100; i++)); do
    t=$(title "${2:-play}")
    [[ $t =~ $1 ]] && return 0
    sleep 0.05
  done
  fail "the pane title [$t] never matched [$1]"
}

cat >"$work/play.sh" <<SCRIPT
env -u DISPLAY -u WAYLAND_DISPLAY "$TORVASHOW" --terminal blocks --trace "$work/trace.jsonl"
echo \$? >"$work/rc"
sleep 600
SCRIPT
tm new-session -d -s play -x 120 -y 40 "bash $work/play.sh"
await_title '^torvashow · EGA 640×350 · scene 1/11 · 0:0[0-9]/0:51$'
tm send-keys -t play Space
await_title ' · paused$'
tm send-keys -t play Right
await_title 'scene 2/11 · 0:02/0:51 · paused$'
tm send-keys -t play End
await_title 'scene 11/11 · 0:4[0-9]/0:51 · paused$'
tm send-keys -t play Home
await_title 'scene 1/11 · 0:00/0:51 · paused$'
tm send-keys -t play -
await_title ' · paused · ×0.5$'
tm send-keys -t play h
for ((i = 0; i < 200; i++)); do
  tm capture-pane -p -t play | holds 'pause or resume' && break
  sleep 0.05
done
tm capture-pane -p -t play | holds 'pause or resume' || fail "the help did not appear"
tm send-keys -t play q
for ((i = 0; i < 100; i++)); do
  [[ -s $work/rc ]] && break
  sleep 0.05
done
expect_eq "$(cat "$work/rc" 2>/dev/null)" 0 "q: exit code"
expect_eq "$(tm display-message -p -t play '#{alternate_on}')" 0 "the alternate screen was left"
# Outputs saw the run up to the furthest point shown: the start of the last scene.
last_scene=$("$TORVASHOW" --list-scenes | tail -1 | cut -d' ' -f3)
expect_eq "$(tail -n 1 "$work/trace.jsonl")" "{\"t\": $last_scene, \"op\": \"Exit\", \"args\": [0]}" "the trace's end"

# The same terminal, a program in the C locale.
tm new-session -d -s ascii -x 120 -y 40 \
  "env -u DISPLAY -u WAYLAND_DISPLAY -u LC_ALL -u LC_CTYPE LANG=C $(printf %q "$TORVASHOW") --terminal blocks; sleep 600"
await_title '^torvashow - EGA 640x350 - scene 1/11 - 0:0[0-9]/0:51$' ascii
for ((i = 0; i < 200; i++)); do
  tm capture-pane -N -e -p -t ascii >"$work/ascii.cap"
  "$TERM_CHECK" capture "$work/ascii.cap" 120 40 | holds '#' && break
  sleep 0.05
done
tm send-keys -t ascii q
"$TERM_CHECK" capture "$work/ascii.cap" 120 40 | holds '#' ||
  fail "the C locale's pane shows no picture: $(head -c 600 "$work/ascii.cap" | cat -v)"
LC_ALL=C grep -q $'[\x80-\xff]' "$work/ascii.cap" && fail "the C locale's pane holds characters outside ASCII"
finish
