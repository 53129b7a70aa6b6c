#!/usr/bin/env bash
# Page and cli.mjs benchmark, run by hand (needs emscripten and node):
#
#   page       the files of build-web/web/, their bytes, and gzip -9 of
#              each file summed (what a server that compresses sends)
#   start-up   `node cli.mjs talven AL .5 2FL HSS` against `node -e 0`,
#              interleaved: the median over the rounds of the difference
#              within a round, in ms
#
# The status is 1 when the page is above 70 KB gzipped or cli.mjs starts
# more than 15 ms after node.
#
#   bench/web.sh [web-build-dir] [rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-web}
rounds=${2:-40}

max_gzipped=$((70 * 1024))
max_extra_ms=15

if [ ! -f "$build/web/cli.mjs" ]; then
  (cd "$here/.." && emcmake cmake --preset web >/dev/null)
fi
cmake --build "$build" -j8 >/dev/null

bytes=0
gzipped=0
files=0
for file in "$build"/web/*; do
  bytes=$((bytes + $(wc -c <"$file")))
  gzipped=$((gzipped + $(gzip -9c "$file" | wc -c)))
  files=$((files + 1))
done

now_us() { echo $(($(date +%s%N) / 1000)); }
differences=()
for _ in $(seq "$rounds"); do
  start=$(now_us)
  node -e 0
  middle=$(now_us)
  node "$build/web/cli.mjs" talven AL .5 2FL HSS >/dev/null
  end=$(now_us)
  differences+=($(((end - middle) - (middle - start))))
done
extra_ms=$(printf '%s\n' "${differences[@]}" | sort -n |
  awk '{ v[NR] = $1 } END { printf "%.1f", v[int((NR + 1) / 2)] / 1000 }')

printf 'page: %d files, %d bytes, %d bytes gzipped (%.1f KB)\n' "$files" "$bytes" "$gzipped" \
  "$(awk -v g="$gzipped" 'BEGIN { print g / 1024 }')"
printf 'node cli.mjs talven AL .5 2FL HSS: %s ms after node -e 0 (median of %d paired rounds)\n' \
  "$extra_ms" "$rounds"
missed=0
if [ "$gzipped" -gt "$max_gzipped" ]; then
  echo "  missed: the page is above 70 KB gzipped"
  missed=1
fi
if awk -v e="$extra_ms" -v m="$max_extra_ms" 'BEGIN { exit !(e > m) }'; then
  echo "  missed: cli.mjs starts more than $max_extra_ms ms after node"
  missed=1
fi
exit "$missed"
