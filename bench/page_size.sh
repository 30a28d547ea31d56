#!/usr/bin/env bash
# The size of the page's folder (the whole site, build/web/ by scripts/build-web): each file and
# the total, in bytes, and the total compressed as a server would send it (gzip -9). Reports;
# asserts nothing.
#
#   bash bench/page_size.sh [SITE_DIR]        # default build/web, built beforehand
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
site="${1:-$here/build/web}"
total=0
zipped=0
for f in "$site"/*; do
  [[ -f $f ]] || continue
  bytes=$(stat -c %s "$f")
  gz=$(gzip -9c "$f" | wc -c)
  printf '%-12s %10s %10s\n' "$(basename "$f")" "$bytes" "$gz"
  total=$((total + bytes))
  zipped=$((zipped + gz))
done
printf '%-12s %10s %10s\n' total "$total" "$zipped"
