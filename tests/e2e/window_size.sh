#!/usr/bin/env bash
# The first window's size on a 1920x1080 screen with no window manager (its whole area usable):
# without --window-scale the largest 4:3 size that fits, for every adapter; a --window-scale
# larger than the screen fitted to it, with one line on standard error saying so. The geometry
# is the X server's own (xwininfo).
source "$E2E_TOOLS/lib.bash"
command -v xwininfo >/dev/null || { echo "SKIP: xwininfo is not installed (Debian package x11-utils)"; exit 0; }
start_xvfb 1920x1080

# window_size_is WIDTHxHEIGHT NOTE ARGS...: the program's window opens at that size; NOTE is a
# fragment that standard error must hold ("" for none).
window_size_is() {
  local want=$1 note=$2
  shift 2
  "$LINTARSHOW" --speed 1 "$@" </dev/null >/dev/null 2>"$work/.err" &
  local pid=$! i size=""
  for ((i = 0; i < 100; i++)); do
    size=$(with_utf8 xwininfo -root -tree 2>/dev/null | sed -n 's/.*"lintarshow[^"]*": ([^)]*)  *\([0-9]*x[0-9]*\)+.*/\1/p' | head -n 1)
    [[ -n $size ]] && break
    sleep 0.05
  done
  kill -TERM "$pid" 2>/dev/null
  wait "$pid"
  [[ $size == "$want" ]] || { echo "the window opened at [${size:-no window}], wanted $want"; return 1; }
  if [[ -z $note ]]; then
    [[ ! -s $work/.err ]] || { echo "standard error: $(cat "$work/.err")"; return 1; }
  else
    [[ $(wc -l <"$work/.err") == 1 && "$(cat "$work/.err")" == *"$note"* ]] ||
      { echo "standard error [$(cat "$work/.err")] is not one line with [$note]"; return 1; }
  fi
}

# 1920 x 1080 leaves 1904 x 1016 for the picture once the frame's room is kept: 1352 x 1014.
for adapter in ega cga hercules; do
  check window-size "--adapter $adapter fills the screen's height" window_size_is 1352x1014 "" --adapter "$adapter"
done
check - "--window-scale 1 opens at 640x480" window_size_is 640x480 "" --window-scale 1
check window-size "--window-scale 3 is fitted to the screen and says so" window_size_is 1352x1014 \
  "--window-scale 3 (1920x1440) does not fit the desktop (1920x1080): the window opens at 1352x1014" --window-scale 3
check window-size "--window-scale 2 on a Hercules card is fitted too" window_size_is 1352x1014 \
  "does not fit the desktop" --adapter hercules --window-scale 2

finish
