#!/usr/bin/env bash
# Terminal play under tmux: each program plays in a 160 x 60 pane with no desktop; captures of
# the pane taken during the pauses show the panel and the drawing, cell for cell as the lit-wins
# rule demands (the expected cells come from the emulated screen's own picture at that pause);
# a resize refits the picture; and the terminal is given back as it was (alternate screen left,
# cursor shown, input modes unchanged) after a normal end, Ctrl-C, SIGTERM, q, a run-time stop
# and a start-up abort, with the held-back console line and error line printed afterwards. A
# closed pipe stops the run with 141; a pipe without --terminal plays headless as before. In the
# C locale the picture is made of coloured spaces and still shows the drawing cell for cell.
source "$E2E_TOOLS/lib.bash"
: "${TERM_CHECK:?set by ctest}"
command -v tmux >/dev/null || { echo "FAIL: tmux is not installed" >&2; exit 1; }

at_exit 'tm kill-server 2>/dev/null'
cols=160
rows=60

# Starts "$@" in a new detached session $1 (a pane of cols x rows, no desktop). The pane's shell
# notes the input modes before and after, the exit code, and then stays so the pane can be read.
start() {
  local name="$1"
  shift
  {
    echo "stty -g >'$work/$name.before'"
    # The picture alone, cell for cell: the screen's texts as blocks too (terminal_text.sh reads them).
    printf 'env -u DISPLAY -u WAYLAND_DISPLAY DEMO_TERMINAL_TEXT=blocks bash -c '\''echo $$ >"%s"; exec "$@"'\'' _' "$work/$name.pid"
    printf ' %q' "$@"
    echo
    echo "rc=\$?"
    echo "stty -g >'$work/$name.after'"
    echo "echo \$rc >'$work/$name.rc'"
    echo "echo rc=\$rc; sleep 600"
  } >"$work/$name.sh"
  tm new-session -d -s "$name" -x "$cols" -y "$rows" "bash $work/$name.sh"
}

state() { tm display-message -p -t "$1" '#{alternate_on} #{cursor_flag}'; }

# Waits (up to $2 seconds) until the command of session $1 has ended.
await_end() {
  local i
  for ((i = 0; i < $2 * 20; i++)); do
    [[ -s "$work/$1.rc" ]] && return 0
    sleep 0.05
  done
  fail "$1: did not end within $2 s"
  return 1
}

# Waits until the session's pane is on the alternate screen (the program has taken the terminal).
await_taken() {
  local i
  for ((i = 0; i < 100; i++)); do
    [[ "$(state "$1")" == "1 0" ]] && return 0
    sleep 0.05
  done
  fail "$1: the terminal was never taken (state $(state "$1"))"
}

# The run was over and the terminal given back: exit code, pane state, input modes.
expect_restored() {  # name code
  expect_eq "$(cat "$work/$1.rc" 2>/dev/null)" "$2" "$1: exit code"
  expect_eq "$(state "$1")" "0 1" "$1: alternate screen left, cursor shown"
  expect_eq "$(cat "$work/$1.after" 2>/dev/null)" "$(cat "$work/$1.before" 2>/dev/null)" "$1: input modes"
}

pane_text() { tm capture-pane -p -t "$1"; }

# Captures the pane until the command ends; prints how many captures were taken.
capture_run() {  # name seconds
  local n=0 i
  for ((i = 0; i < $2 * 40; i++)); do
    [[ -s "$work/$1.rc" ]] && break
    # -N keeps the spaces at the end of a row, which are coloured cells of the picture too.
    tm capture-pane -N -e -p -t "$1" >"$work/$1.cap.$n" 2>/dev/null && n=$((n + 1))
    sleep 0.025
  done
  await_end "$1" 10
  echo "$n"
}

# Whether any capture of session $1 shows exactly the cells of picture $2 at cols x rows.
shown_in_capture() {  # name picture count
  local expected n
  expected="$("$TERM_CHECK" expect "$2" "$cols" "$rows")"
  for ((n = 0; n < $3; n++)); do
    [[ "$("$TERM_CHECK" capture "$work/$1.cap.$n" "$cols" "$rows")" == "$expected" ]] && return 0
  done
  return 1
}

cell() {  # map col row
  local -a lines
  mapfile -t lines <<<"$1"
  echo "${lines[$3]:$2:1}"
}

# --- The pictures during the pauses --------------------------------------------------------------
# program | session | panel pause | drawing pause | lit cells of the drawing | dark cells of the drawing
cases=(
  "$LINTARSHOW|lintar|0001-*.png|0005-*.png|0,30 159,30 80,5 80,55 40,0|40,20 120,40 100,12"
  "$TORVASHOW|torva|0001-*.png|0004-*.png|0,0 159,0 0,59 159,59 0,30|"
)
for c in "${cases[@]}"; do
  IFS='|' read -r program name panel drawing lit dark <<<"$c"
  start "$name" "$program" --terminal blocks --speed 8 --snapshots "$work/$name.snaps"
  count="$(capture_run "$name" 60)"
  expect_restored "$name" 0
  ((count > 20)) || fail "$name: only $count captures"
  for pause in "$panel" "$drawing"; do
    pictures=("$work/$name.snaps/"$pause)
    picture="${pictures[0]}"
    [[ -f "$picture" ]] || { fail "$name: no picture $pause"; continue; }
    shown_in_capture "$name" "$picture" "$count" || fail "$name: no capture shows ${picture##*/} cell for cell"
  done
  # The expected cells themselves: the drawing's border, axes or field where it must be.
  map="$("$TERM_CHECK" expect "${pictures[0]}" "$cols" "$rows")"
  for xy in $lit; do
    expect_eq "$(cell "$map" "${xy%,*}" "${xy#*,}")" "#" "$name: drawing cell $xy lit"
  done
  for xy in $dark; do
    expect_eq "$(cell "$map" "${xy%,*}" "${xy#*,}")" "." "$name: drawing cell $xy dark"
  done
  # The panel: text in the upper part of the screen, nothing in the lowest rows.
  panelmap="$("$TERM_CHECK" expect "$(ls "$work/$name.snaps/"$panel)" "$cols" "$rows")"
  upper="$(head -n 25 <<<"$panelmap" | tr -cd '#' | wc -c)"
  lower="$(tail -n 8 <<<"$panelmap" | tr -cd '#' | wc -c)"
  ((upper > 200)) || fail "$name: the panel's text has only $upper lit cells"
  expect_eq "$lower" 0 "$name: lit cells below the panel"
done

# --- A locale that is not UTF-8: coloured spaces, lit where the block symbols would be ----------
start ascii env -u LC_ALL -u LC_CTYPE LANG=C "$LINTARSHOW" --terminal blocks --speed 8 --snapshots "$work/ascii.snaps"
count="$(capture_run ascii 60)"
expect_restored ascii 0
pictures=("$work/ascii.snaps/"0005-*.png)
[[ -f ${pictures[0]} ]] && shown_in_capture ascii "${pictures[0]}" "$count" ||
  fail "ascii: no capture shows the drawing cell for cell"
LC_ALL=C grep -l $'[\x80-\xff]' "$work"/ascii.cap.* >/dev/null 2>&1 && fail "ascii: a capture holds characters outside ASCII"

# --- A resize refits the picture at once --------------------------------------------------------
start resize "$LINTARSHOW" --speed 0.5 --snapshots "$work/resize.snaps"
await_taken resize
sleep 0.5
tm resize-window -t resize -x 80 -y 30
sleep 0.6
tm capture-pane -e -p -t resize >"$work/resize.cap"
expect_eq "$("$TERM_CHECK" capture "$work/resize.cap" 80 30)" \
  "$("$TERM_CHECK" expect "$(ls "$work/resize.snaps/"0001-*.png)" 80 30)" "resize: the title panel refitted to 80 x 30"
tm send-keys -t resize C-c
await_end resize 5 && expect_restored resize 130

# --- The terminal is given back on every way out ------------------------------------------------
start sigint "$TORVASHOW" --speed 1
await_taken sigint
sleep 0.3
tm send-keys -t sigint C-c
await_end sigint 5 && expect_restored sigint 130

start sigterm "$LINTARSHOW" --speed 1
await_taken sigterm
kill -TERM "$(cat "$work/sigterm.pid")"
await_end sigterm 5 && expect_restored sigterm 143

start quit "$TORVASHOW" --speed 1
await_taken quit
tm send-keys -t quit q
await_end quit 5 && expect_restored quit 0

start heap "$LINTARSHOW" --terminal blocks --heap-limit 1000
await_end heap 10 && expect_restored heap 203
[[ "$(pane_text heap)" == *"Run-time error 203: heap overflow: a memory request could not be met."*"rc=203"* ]] ||
  fail "heap: the run-time error is not readable after the run: $(pane_text heap)"

start abort "$LINTARSHOW" --terminal blocks --reject-driver EGA/VGA
await_end abort 10 && expect_restored abort 1
[[ "$(pane_text abort)" == *"EGA/VGAWrong graphics adapter: program terminated."*"rc=1"* ]] ||
  fail "abort: the console line is not printed after the run: $(pane_text abort)"

# --- Pipes ----------------------------------------------------------------------------------------
begin=$(date +%s%N)
timeout 60 "$LINTARSHOW" --terminal blocks --speed 8 </dev/null 2>"$work/pipe.err" | head -c 3000 >/dev/null
codes=("${PIPESTATUS[@]}")
took=$((($(date +%s%N) - begin) / 1000000))
expect_eq "${codes[0]}" 141 "closed pipe: exit code"
((took < 3000)) || fail "closed pipe: the run went on for $took ms"

# A hang-up of the terminal the run plays in ends it through the normal way out, with 129.
"$LINTARSHOW" --terminal blocks </dev/null >/dev/null 2>"$work/hup.err" &  # the signal goes to the program itself
hup_pid=$!
sleep 1
kill -HUP "$hup_pid"
wait "$hup_pid"
expect_eq "$?" 129 "hang-up: exit code"

# Not through run(), which always asks for --headless: this is the run a user starts in a pipe.
start=$(date +%s%N)
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$LINTARSHOW" --speed 8 </dev/null 2>"$work/.err")
rc=$?
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
expect_eq "$rc" 0 "pipe without --terminal: exit code"
expect_eq "$(wc -l <"$work/.err")" 1 "pipe without --terminal: one line on standard error"
grep -q -- "--record FILE.gif" "$work/.err" || fail "pipe without --terminal: the line does not say how to record"
[[ "$out" != *$'\e'* ]] || fail "pipe without --terminal: escape codes on standard output"
((elapsed_ms < 2000)) || fail "pipe without --terminal: not headless ($elapsed_ms ms)"

finish
