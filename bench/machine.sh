#!/usr/bin/env bash
# Machine-profile benchmark, run by hand: mixed jobs (every golden command,
# in turn) through `cutdata --format json --batch`, with and without a
# machine profile, in one run. The profile is the step-pulley drill press
# of cutdata/machines (PROFILE= another): with a 1500 rpm ceiling, seven
# steps and a feed limit, nearly every job is held, stepped, raised to the
# floor or has its feed held, so this is the dearest case. Measured:
#
#   instructions  per job under callgrind (5,000 jobs each way): the target,
#                 as a shared machine's timings move by more than it
#   time          per job, 100,000 jobs, best of ten rounds run in turn in
#                 a shuffled order, and the median of the rounds' ratios
#
# Exit status 1 when the instruction ratio is above the target.
#
#   bench/machine.sh [build-dir] [jobs] [rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-bench}
count=${2:-100000}
rounds=${3:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

max_ratio=1.10

if [ ! -x "$build/bin/cutdata" ]; then
  cmake -S "$here/.." -B "$build" -DCMAKE_BUILD_TYPE=Release -DSTATIC_PROGRAMS=ON \
    -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$build" -j8 --target cutdata >/dev/null
cutdata=$build/bin/cutdata
profile=${PROFILE:-$here/../cutdata/machines/drill-press.json}

grep -h '^\$ [a-z]* ' "$here"/../tests/golden/*.txt | cut -c3- | grep -v "'" >"$work/commands"
awk -v n="$count" '{ line[NR] = $0 } END { for (i = 0; i < n; ++i) print line[i % NR + 1] }' \
  "$work/commands" >"$work/jobs"
head -n 5000 "$work/jobs" >"$work/jobs-5000"

instructions() {  # instructions ARGUMENT...: cutdata's, on the 5,000 jobs
  { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$cutdata" "$@" --format json \
      --batch "$work/jobs-5000" 2>&1 >/dev/null || true; } | awk '/Collected/ {print $4}'
}
microseconds() {  # microseconds ARGUMENT...: cutdata's wall time on all the jobs
  local start end
  start=$(date +%s%N)
  "$cutdata" "$@" --format json --batch "$work/jobs" >/dev/null || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

without_instructions=$(instructions)
with_instructions=$(instructions --machine "$profile")

ratios=()
without_best="" with_best=""
for ((round = 0; round < rounds; ++round)); do
  if ((RANDOM % 2)); then
    with=$(microseconds --machine "$profile")
    without=$(microseconds)
  else
    without=$(microseconds)
    with=$(microseconds --machine "$profile")
  fi
  ratios+=("$(awk -v a="$with" -v b="$without" 'BEGIN { printf "%.4f", a / b }')")
  if [ -z "$without_best" ] || [ "$without" -lt "$without_best" ]; then without_best=$without; fi
  if [ -z "$with_best" ] || [ "$with" -lt "$with_best" ]; then with_best=$with; fi
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ r[NR] = $1 } END {
  print (NR % 2) ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }')
awk -v n="$count" -v a="$with_best" -v b="$without_best" -v m="$median" -v max="$max_ratio" \
    -v ia="$with_instructions" -v ib="$without_instructions" 'BEGIN {
  printf "instructions a job: %.0f without a profile, %.0f with: ratio %.3f (target at most %.2f)\n",
    ib / 5000, ia / 5000, ia / ib, max
  printf "time a job: %.3f us without, %.3f us with (best of the rounds): ratio %.3f (median of the rounds)\n",
    b / n, a / n, m
  exit ia / ib <= max ? 0 : 1
}'
