# A SIGINT or SIGTERM sent to the real binary while its script plays ends it at the next step of
# its timeline, through the normal way out: every output finished, exit code 130 or 143.
source "$E2E_TOOLS/lib.bash"

for prog in lintarshow torvashow; do
  bin=$LINTARSHOW
  [ "$prog" = torvashow ] && bin=$TORVASHOW
  check "signals $prog" "$prog interrupted by SIGINT ends with 130" \
    python3 "$E2E_TOOLS/signal_mid_run.py" "$bin" SIGINT 130
  check "signals $prog" "$prog terminated by SIGTERM ends with 143" \
    python3 "$E2E_TOOLS/signal_mid_run.py" "$bin" SIGTERM 143
done

finish
