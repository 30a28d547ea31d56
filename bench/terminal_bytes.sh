#!/usr/bin/env bash
# What a whole run sends to a terminal: each program played with block pictures in a tmux pane of
# COLUMNS x ROWS cells (default 160 x 60), its output captured as the terminal gets it (script(1)
# between the pane and the program), at --speed SPEED (default 50: a frame whose time has passed
# is left out, so a slower terminal or a faster speed can send less). Reports bytes; asserts nothing.
#
#   bash bench/terminal_bytes.sh [BUILD_DIR] [COLUMNS] [ROWS] [SPEED]   # default build/release, 160 60 50
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build/release}"
columns="${2:-160}"
rows="${3:-60}"
speed="${4:-50}"
work="$(mktemp -d)"
sock="bench-terminal-$$"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

printf '%-10s %-8s %12s\n' program symbols bytes
for program in lintarshow torvashow; do
  for symbols in quadrants half; do
    log="$work/$program-$symbols.log"
    tm new-session -d -x "$columns" -y "$rows" \
      "DEMO_TERMINAL_SYMBOLS=$symbols script -q -e -c '$build/$program/$program --terminal blocks --speed $speed' $log >/dev/null; tmux -L $sock wait-for -S done"
    tm wait-for done
    tm kill-server 2>/dev/null || true
    # script(1) adds a line of its own at the start and at the end.
    bytes=$(sed '1d;$d' "$log" | wc -c)
    printf '%-10s %-8s %12s\n' "$program" "$symbols" "$bytes"
  done
done
