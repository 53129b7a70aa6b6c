#!/usr/bin/env bash
# Batch benchmark, run by hand: 100,000 mixed jobs (every golden command,
# in turn) through `cutdata --format json --batch`, against starting one
# program as a process, measured in the same run; and one cutdata job
# started as a process against the program itself.
#
#   bench/batch.sh [build-dir] [jobs]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-bench}
count=${2:-100000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ ! -x "$build/bin/cutdata" ]; then
  cmake -S "$here/.." -B "$build" -DCMAKE_BUILD_TYPE=Release -DSTATIC_PROGRAMS=ON \
    -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$build" -j >/dev/null
fi
cc -O2 -o "$work/launcher" "$here/launcher.c"

# The golden commands that take arguments, repeated up to the count.
grep -h '^\$ [a-z]* ' "$here"/../tests/golden/*.txt | cut -c3- | grep -v "'" >"$work/commands"
awk -v n="$count" '{ line[NR] = $0 } END { for (i = 0; i < n; ++i) print line[i % NR + 1] }' \
  "$work/commands" >"$work/jobs"

best=""
for run in 1 2 3 4 5; do
  start=$(date +%s%N)
  "$build/bin/cutdata" --format json --batch "$work/jobs" >/dev/null || true
  end=$(date +%s%N)
  elapsed=$(( (end - start) / 1000 ))
  if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
done

read -r program_us cutdata_us ratio < <("$work/launcher" 2000 "$build/bin/talven" AL .5 2FL HSS \
  -- "$build/bin/cutdata" talven AL .5 2FL HSS)
awk -v total="$best" -v n="$count" -v start="$program_us" -v single="$cutdata_us" 'BEGIN {
  per_job = total / n
  printf "%d jobs in %.3f s: %.3f us a job (best of 5)\n", n, total / 1e6, per_job
  printf "one program started as a process: %.1f us (median of 2000)\n", start
  printf "a batch job costs 1/%.0f of a process start\n", start / per_job
  printf "one cutdata job as a process: %.1f us, %.3f times the program\n", single, single / start
}'
