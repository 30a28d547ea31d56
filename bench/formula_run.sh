#!/usr/bin/env bash
# A whole run of formulas against the built-in run that does the same work: `torvashow --headless
# --equation "dy/dx = sin(x + y)"` (the slope field, held 4 s) against the built-in script up to
# and including the same field (`--keys "wait:6000 q"`), and `lintarshow --headless --curve "y =
# sin(x)" --curve "y = sin(4*x)"` (the rectangular screen typed as formulas) against the script up
# to and including that screen (`--keys "wait:8000 q"`). The built-in runs also draw the panels
# before their screen (two panels in the stroked font for torvashow, which cost more than its
# field; the title and the family screen for lintarshow), so two more runs take them out: one
# stopped just before the screen ("wait:5999 q", "wait:7999 q") and one that quits at once ("q":
# start-up and ending only). The built-in run of the same work is then
#   quitting at once + (up to the screen - before the screen),
# and the ratio is the formula run over that. The formula run's extra cost is opening the formula
# module and compiling and evaluating the formulas.
#
# Every run is measured with `perf stat` (the CPU time of the process, task-clock); the runs of a
# round go one after the other, and an ANCHOR build's runs, when given, interleave with them, so
# that a change of load touches all. Prints the median and the spread (lowest..highest) of each
# and of the rounds' ratios. Reports; asserts nothing.
#
#   bash bench/formula_run.sh [BUILD_DIR] [ROUNDS] [ANCHOR_BUILD_DIR]   # build/release, 40 rounds
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build/release}"
rounds="${2:-40}"
anchor="${3:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The CPU time of one run in ms.
measure() {
  perf stat -x, -e task-clock -o "$work/stat" -- "$@" >/dev/null 2>&1 || true
  awk -F, '/task-clock/ { t = $1 } END { printf "%.4f\n", t }' "$work/stat"
}

runs() {
  local b="$1"
  echo "torvashow-formula $(measure "$b/torvashow/torvashow" --headless --equation "dy/dx = sin(x + y)")"
  echo "torvashow-builtin $(measure "$b/torvashow/torvashow" --headless --keys "wait:6000 q")"
  echo "torvashow-before $(measure "$b/torvashow/torvashow" --headless --keys "wait:5999 q")"
  echo "torvashow-quit $(measure "$b/torvashow/torvashow" --headless --keys "q")"
  echo "lintarshow-formula $(measure "$b/lintarshow/lintarshow" --headless --curve "y = sin(x)" --curve "y = sin(4*x)")"
  echo "lintarshow-builtin $(measure "$b/lintarshow/lintarshow" --headless --keys "wait:8000 q")"
  echo "lintarshow-before $(measure "$b/lintarshow/lintarshow" --headless --keys "wait:7999 q")"
  echo "lintarshow-quit $(measure "$b/lintarshow/lintarshow" --headless --keys "q")"
}

for ((r = 0; r < rounds; r++)); do
  runs "$build" | sed "s/^/build $r /"
  if [[ -n "$anchor" ]]; then runs "$anchor" | sed "s/^/anchor $r /"; fi
done >"$work/all"

python3 - "$work/all" <<'EOF'
import collections, statistics, sys
t = collections.defaultdict(dict)
for line in open(sys.argv[1]):
    who, r, what, ms = line.split()
    t[(who, what)][int(r)] = float(ms)
def spread(v):
    return "median %.3f (%.3f..%.3f)" % (statistics.median(v), min(v), max(v))
for who in ("build", "anchor"):
    if (who, "torvashow-formula") not in t:
        continue
    print(who)
    for program in ("torvashow", "lintarshow"):
        f, b, pre, q = (t[(who, program + "-" + k)] for k in ("formula", "builtin", "before", "quit"))
        rs = sorted(set(f) & set(b) & set(pre) & set(q))
        same = {r: q[r] + b[r] - pre[r] for r in rs}
        print("  %s: formula run %s ms" % (program, spread([f[r] for r in rs])))
        print("  %s: built-in up to the screen %s, before it %s, quitting at once %s ms" % (program,
              spread([b[r] for r in rs]), spread([pre[r] for r in rs]), spread([q[r] for r in rs])))
        print("  %s: built-in run of the same work %s ms" % (program, spread([same[r] for r in rs])))
        print("  %s: ratio formula run / built-in run of the same work %s" % (program,
              spread([f[r] / same[r] for r in rs])))
        print("  %s: formula run - quitting at once %s ms; the built-in screen alone %s ms" % (program,
              spread([f[r] - q[r] for r in rs]), spread([b[r] - pre[r] for r in rs])))
EOF
