# Shared helpers of the end-to-end tests (sourced; bash and coreutils only, no other tools).
#
#   source "$E2E_TOOLS/lib.bash"
#   run "$LINTARSHOW" --trace "$work/t.jsonl"      # sets rc, out (stdout), err (stderr)
#   expect_eq "$rc" 0 "exit code"
#   mapfile -t ys < <(trace_args "$work/t.jsonl" MovePen 1 | head -6)

set -uo pipefail

: "${LINTARSHOW:?set by ctest}" "${TORVASHOW:?set by ctest}"

work="$(mktemp -d "${TMPDIR:-/tmp}/e2e.XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

expect_eq() {  # actual expected what
  [[ "$1" == "$2" ]] || fail "$3: got [$1], expected [$2]"
}

# Runs a program with no stdin and a time limit; rc, out and err hold what happened, and
# elapsed_ms the wall time it took.
run() {
  local start end
  start=$(date +%s%N)
  timeout 120 "$@" </dev/null >"$work/.out" 2>"$work/.err"
  rc=$?
  end=$(date +%s%N)
  elapsed_ms=$(((end - start) / 1000000))
  out="$(cat "$work/.out")"
  err="$(cat "$work/.err")"
}

# Lines of the trace whose op is $2, one per line, as they stand.
trace_lines() {
  grep -F "\"op\": \"$2\"," "$1" 2>/dev/null || true
}

# The numeric argument number $3 (from 0) of every call of op $2, one per line.
trace_args() {
  local line args
  while IFS= read -r line; do
    [[ "$line" =~ \"args\":\ \[([^]]*)\] ]] || continue
    IFS=',' read -r -a args <<<"${BASH_REMATCH[1]//, /,}"
    echo "${args[$3]}"
  done < <(trace_lines "$1" "$2")
}

# Every line has the shape of a trace record: {"t": N, "op": "Name", "args": [...]} with an optional
# "ret": N or [N, N]; the last line is the exit record with the code $2.
check_trace_shape() {
  local file="$1" code="$2" n=0 bad=0 line last=""
  local re='^\{"t": [0-9]+, "op": "[A-Za-z]+", "args": \[(-?[0-9]+|"([^"\\]|\\.)*")?(, (-?[0-9]+|"([^"\\]|\\.)*"))*\](, "ret": (-?[0-9]+|\[-?[0-9]+, -?[0-9]+\]))?\}$'
  while IFS= read -r line; do
    n=$((n + 1))
    if ! [[ "$line" =~ $re ]]; then
      ((bad++ < 3)) && fail "$file line $n is not a trace record: $line"
    fi
    last="$line"
  done <"$file"
  ((n > 0)) || fail "$file is empty"
  [[ "$last" =~ ^\{\"t\":\ [0-9]+,\ \"op\":\ \"Exit\",\ \"args\":\ \[$code\]\}$ ]] ||
    fail "$file does not end with the exit record of code $code: $last"
}

# The op names of the last $2 lines of the trace, space separated.
trace_tail_ops() {
  tail -n "$2" "$1" | while IFS= read -r line; do
    [[ "$line" =~ \"op\":\ \"([A-Za-z]+)\" ]] && printf '%s ' "${BASH_REMATCH[1]}"
  done
}

# "WIDTHxHEIGHT" of a PNG file, or "not-png".
png_size() {
  local -a b
  read -r -a b <<<"$(od -An -tu1 -N24 "$1" | tr '\n' ' ')"
  if [[ "${b[*]:0:8}" != "137 80 78 71 13 10 26 10" || "${b[*]:12:4}" != "73 72 68 82" ]]; then
    echo not-png
    return
  fi
  echo "$(((b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19]))x$(((b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23]))"
}

finish() {
  if ((failures > 0)); then
    echo "$failures failure(s)" >&2
    exit 1
  fi
  echo "ok"
  exit 0
}

# Splits a trace at its pauses: $2.1 holds the lines up to and including the first Pause, $2.2
# those up to the second, and so on; the lines after the last pause go into $2.end.
split_at_pauses() {
  local file="$1" prefix="$2" n=1 line
  : >"$prefix.$n"
  while IFS= read -r line; do
    echo "$line" >>"$prefix.$n"
    if [[ "$line" == *'"op": "Pause",'* ]]; then
      n=$((n + 1))
      : >"$prefix.$n"
    fi
  done <"$file"
  mv "$prefix.$n" "$prefix.end"
}

# The values on stdin joined by single spaces.
joined() {
  tr '\n' ' ' | sed 's/ $//'
}
