# A SIGINT, SIGTERM, SIGHUP or SIGQUIT sent to the real binary while its script plays ends it at
# the next step of its timeline, through the normal way out: every output finished, exit code 130,
# 143, 129 or 131. A second signal while the files are being finished changes nothing, and a stop
# signal ends the wait for a FIFO's reader at the start.
source "$E2E_TOOLS/lib.bash"

for prog in lintarshow torvashow; do
  bin=$LINTARSHOW
  [ "$prog" = torvashow ] && bin=$TORVASHOW
  check "signals $prog" "$prog interrupted by SIGINT ends with 130" \
    python3 "$E2E_TOOLS/signal_mid_run.py" "$bin" SIGINT 130
  check "signals $prog" "$prog terminated by SIGTERM ends with 143" \
    python3 "$E2E_TOOLS/signal_mid_run.py" "$bin" SIGTERM 143
  check - "$prog hung up by SIGHUP ends with 129" python3 "$E2E_TOOLS/signal_mid_run.py" "$bin" SIGHUP 129
  check - "$prog quit by SIGQUIT ends with 131" python3 "$E2E_TOOLS/signal_mid_run.py" "$bin" SIGQUIT 131
done

for pair in "SIGINT SIGINT 130" "SIGTERM SIGINT 143" "SIGHUP SIGQUIT 129"; do
  read -r first second code <<<"$pair"
  check - "lintarshow stopped by $first, then $second while finishing, ends with $code and whole files" \
    python3 "$E2E_TOOLS/signal_while_finishing.py" "$LINTARSHOW" "$first" "$second" "$code"
done

# A FIFO nobody opens for reading holds the start in open(); a stop signal ends that wait with its
# code, one line, and nothing made for the other outputs.
fifo_wait() {  # signal code
  rm -rf "$work/fw" && mkdir "$work/fw" && mkfifo "$work/fw/fifo"
  "$LINTARSHOW" --headless --trace "$work/fw/t.jsonl" --snapshots "$work/fw/shots" \
    --record "$work/fw/fifo" </dev/null >/dev/null 2>"$work/fw/err" &
  local pid=$!
  sleep 0.5
  kill -s "$1" "$pid"
  local got=0
  wait "$pid" || got=$?
  [ "$got" = "$2" ] || { echo "exit code $got, wanted $2; stderr: $(cat "$work/fw/err")"; return 1; }
  grep -qx "lintarshow: stopped while waiting for a reader of $work/fw/fifo" "$work/fw/err" ||
    { echo "standard error: $(cat "$work/fw/err")"; return 1; }
  [ "$(ls -A "$work/fw" | tr '\n' ' ')" = "err fifo " ] || { echo "left: $(ls -A "$work/fw")"; return 1; }
}
check - "a FIFO without a reader: SIGINT ends the wait with 130" fifo_wait INT 130
check - "a FIFO without a reader: SIGTERM ends the wait with 143" fifo_wait TERM 143

finish
