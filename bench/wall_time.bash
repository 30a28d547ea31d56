# Wall time of whole commands for the benchmark scripts; sourced, not run.
#
#   source "$here/bench/wall_time.bash"
#   ms=$(median_ms 5 "$bin" --headless)      # the median of 5 runs, in milliseconds

median_ms() {  # runs command...: the median wall time of that many runs (odd), output discarded
  local runs=$1 times=() s e
  shift
  for ((i = 0; i < runs; i++)); do
    s=$(date +%s%N)
    "$@" >/dev/null 2>&1
    e=$(date +%s%N)
    times+=($(((e - s) / 1000000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}
