#!/usr/bin/env bash
# Size of the web edition's files (built beforehand by scripts/build-web), each as it is and
# compressed by gzip -9 as a server would send it. Reports; asserts nothing.
#
#   bash bench/page_size.sh [SITE_DIR]        # default build/web
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
site="${1:-$here/build/web}"
printf '%-12s %10s %10s\n' file bytes gzip
total=0
for f in "$site"/*; do
  bytes=$(stat -c %s "$f")
  total=$((total + bytes))
  printf '%-12s %10s %10s\n' "$(basename "$f")" "$bytes" "$(gzip -9c "$f" | wc -c)"
done
printf '%-12s %10s\n' total "$total"
