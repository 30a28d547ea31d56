# The player's keys in a real window under a virtual X server: the title follows Space, Right,
# + and the screenshot key; a click on the progress bar seeks; Escape two seconds into a run
# ends the trace and the recording where the screen stood, both valid.
source "$E2E_TOOLS/lib.bash"
command -v xdotool >/dev/null || fatal "xdotool is not installed"
start_xvfb

title() { with_utf8 xdotool getwindowname "$1" 2>/dev/null; }

# Waits up to 10 s for a window whose title starts with $1; prints its id. Without one it says
# what the program wrote ($dir/stderr) and which windows the server has.
await_window() {
  local id i
  for ((i = 0; i < 200; i++)); do
    id=$(with_utf8 xdotool search --name "^$1 " 2>/dev/null | head -1)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.05
  done
  echo "no $1 window after 10 s; its stderr: [$(cat "$dir/stderr" 2>/dev/null)]; the server's windows:" \
    "$(with_utf8 xwininfo -root -tree 2>&1 | grep -F '"' | head -5 | tr '\n' '|')" >&2
  return 1
}

# Waits up to 5 s for the title of window $1 to match the pattern $2.
await_title() {
  local i t
  for ((i = 0; i < 100; i++)); do
    t=$(title "$1")
    [[ $t =~ $2 ]] && return 0
    sleep 0.05
  done
  fail "the title [$t] never matched [$2]"
}

# Keys: pause, next scene, faster, a screenshot; then Escape. The outputs end where the screen
# stood (the start of scene 2), the screenshot is the screen at that moment.
dir="$work/keys"
mkdir -p "$dir/shots"
(cd "$dir" && exec "$LINTARSHOW" --window-scale 1 --record run.gif --trace trace.jsonl --screenshot-dir shots \
  >/dev/null 2>stderr) &
pid=$!
win=$(await_window lintarshow) || fatal "no window appeared"
await_title "$win" '^lintarshow · EGA 640×350 · scene 1/8 · 0:0[0-9]/0:56$'
xdotool key --window "$win" space
await_title "$win" ' · paused$'
xdotool key --window "$win" Right
await_title "$win" '^lintarshow · EGA 640×350 · scene 2/8 · 0:04/0:56 · paused$'
xdotool key --window "$win" plus
await_title "$win" ' · paused · ×2$'
xdotool key --window "$win" s
await_title "$win" ' · saved lintarshow-ega-4000ms.png$'
xdotool key --window "$win" Escape 2>/dev/null
wait $pid
code=$?
[[ $code == 0 ]] || fail "Escape: exit code $code ($(cat "$dir/stderr"))"
[[ -f $dir/shots/lintarshow-ega-4000ms.png ]] || fail "the screenshot is not in --screenshot-dir"
[[ -z $(find "$dir" -maxdepth 1 -name '*.png') ]] || fail "a screenshot landed in the current directory"
tail -n 1 "$dir/trace.jsonl" | holds -x '{"t": 4000, "op": "Exit", "args": \[0\]}' ||
  fail "the trace ends with [$(tail -n 1 "$dir/trace.jsonl")]"
"$GIF_CHECK" "$dir/run.gif" --timeline 4000 >/dev/null || fail "the recording does not last 4 s"

# The progress bar: the pointer moves over the picture, a click on the bar at its middle seeks
# there (half of 56.8 s is in scene 6).
dir="$work/bar"
mkdir -p "$dir"
"$LINTARSHOW" --window-scale 1 --start-at 2 >/dev/null 2>"$dir/stderr" &
pid=$!
win=$(await_window lintarshow) || fatal "no window appeared"
await_title "$win" 'scene 2/8'
xdotool mousemove --window "$win" 300 400 sleep 0.1 mousemove --window "$win" 320 472 sleep 0.1 click 1
await_title "$win" 'scene 6/8 · 0:28/0:56'
xdotool key --window "$win" q 2>/dev/null
wait $pid || fail "q: exit code $?"

# Escape two seconds into a run: the trace and the recording end there, not at the end of the
# pause on screen (4 s).
dir="$work/early"
mkdir -p "$dir"
"$LINTARSHOW" --window-scale 1 --record "$dir/run.gif" --trace "$dir/trace.jsonl" >/dev/null 2>"$dir/stderr" &
pid=$!
win=$(await_window lintarshow) || fatal "no window appeared"
sleep 2
xdotool key --window "$win" Escape 2>/dev/null
wait $pid || fail "Escape: exit code $?"
t=$(timeline_of "$dir/trace.jsonl")
[[ -n $t ]] && ((t >= 1500 && t < 3500)) || fail "the trace of a run stopped at 2 s ends at [$t]"
"$GIF_CHECK" "$dir/run.gif" --timeline "$t" >/dev/null || fail "the recording does not last the trace's $t ms"
ls "$dir" | holds partial && fail "a temporary file was left behind"

# --fullscreen covers the screen even with no window manager to ask; f leaves and enters it.
size_of() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
"$TORVASHOW" --fullscreen >/dev/null 2>"$work/full.err" &
pid=$!
win=$(await_window torvashow) || fatal "no window appeared"
sleep 0.3
expect_eq "$(size_of "$win")" 1280x1024 "--fullscreen: the window's size"
xdotool key --window "$win" f
sleep 0.5
[[ $(size_of "$win") != 1280x1024 ]] || fail "f did not leave fullscreen"
xdotool key --window "$win" F11
sleep 0.5
expect_eq "$(size_of "$win")" 1280x1024 "F11: fullscreen again"
xdotool key --window "$win" q 2>/dev/null
wait $pid || fail "q in fullscreen: exit code $?"

# --loop plays on after the end until quit; the outputs see the timeline once.
dir="$work/loop"
mkdir -p "$dir"
"$TORVASHOW" --window-scale 1 --loop --speed 100 --trace "$dir/trace.jsonl" >/dev/null 2>"$dir/stderr" &
pid=$!
win=$(await_window torvashow) || fatal "no window appeared"
sleep 1.5  # the whole run lasts about 0.5 s at this speed
kill -0 $pid 2>/dev/null || fail "--loop ended after one run"
xdotool key --window "$win" q 2>/dev/null
wait $pid || fail "q after looping: exit code $?"
expect_scenes=$(grep -c '"op": "Scene"' "$dir/trace.jsonl")
[[ $expect_scenes == 11 ]] || fail "the trace of a looping run holds $expect_scenes scene marks, not 11"
finish
