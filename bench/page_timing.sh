#!/usr/bin/env bash
# The page's times against their anchors, paired, medians and the median of the pair ratios
# (bench/web/page_timing.mjs says how each is taken). Needs the page built (scripts/build-web),
# the release programs (for gif) and the browser tests' packages (scripts/test-web installs
# them). Reports; asserts nothing.
#
#   bash bench/page_timing.sh first [RUNS] [SITE] [QUERY]         # default 40, build/web
#   bash bench/page_timing.sh gif [RUNS] [SITE] [PROGRAM] [ADAPTER]  # default 20, build/web, torvashow cga
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode="${1:?first or gif}"
export NODE_PATH="${NODE_PATH:-}"
case "$mode" in
  first)
    node "$here/bench/web/page_timing.mjs" first "${3:-$here/build/web}" "${2:-40}" "${4:-program=lintarshow&adapter=ega}" ;;
  gif)
    program="${4:-torvashow}"
    node "$here/bench/web/page_timing.mjs" gif "${3:-$here/build/web}" "${2:-20}" "$program" "${5:-cga}" \
      "$here/build/release/$program/$program" ;;
  *) echo "page_timing.sh: first or gif" >&2; exit 2 ;;
esac
