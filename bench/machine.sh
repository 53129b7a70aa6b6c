#!/usr/bin/env bash
# Machine-profile benchmark, run by hand: mixed jobs (every golden command,
# in turn) through `cutdata --format json --batch`, with and without a
# machine profile, in one run. The profile is the step-pulley drill press
# of cutdata/machines (PROFILE= another): with a 1500 rpm ceiling, seven
# steps and a feed limit, nearly every job is held, stepped, raised to the
# floor or has its feed held, so this is the dearest case. Measured:
#
#   instructions  per job under callgrind (5,000 jobs each way): the target,
#                 as a shared machine's timings move by more than it; the
#                 same again on talven's golden commands alone
#   time          per job, 100,000 jobs, best of ten rounds run in turn in
#                 a shuffled order, and the median of the rounds' ratios
#
# Exit status 1 when an instruction ratio is above the target.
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

repeat() {  # repeat N FILE: the lines of FILE in turn, N of them
  awk -v n="$1" '{ line[NR] = $0 } END { for (i = 0; i < n; ++i) print line[i % NR + 1] }' "$2"
}
grep -h '^\$ [a-z]* ' "$here"/../tests/golden/*.txt | cut -c3- | grep -v "'" >"$work/commands"
grep -h '^\$ talven ' "$here"/../tests/golden/talven.txt | cut -c3- | grep -v "'" \
  >"$work/talven-commands"
repeat "$count" "$work/commands" >"$work/jobs"
head -n 5000 "$work/jobs" >"$work/jobs-5000"
repeat 5000 "$work/talven-commands" >"$work/talven-5000"

instructions() {  # instructions JOBS ARGUMENT...: cutdata's, on 5,000 jobs
  local jobs=$1
  shift
  { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$cutdata" "$@" --format json \
      --batch "$jobs" 2>&1 >/dev/null || true; } | awk '/Collected/ {print $4}'
}
microseconds() {  # microseconds ARGUMENT...: cutdata's wall time on all the jobs
  local start end
  start=$(date +%s%N)
  "$cutdata" "$@" --format json --batch "$work/jobs" >/dev/null || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

without_instructions=$(instructions "$work/jobs-5000")
with_instructions=$(instructions "$work/jobs-5000" --machine "$profile")
talven_without=$(instructions "$work/talven-5000")
talven_with=$(instructions "$work/talven-5000" --machine "$profile")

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
    -v ia="$with_instructions" -v ib="$without_instructions" \
    -v ta="$talven_with" -v tb="$talven_without" 'BEGIN {
  printf "instructions a job: %.0f without a profile, %.0f with: ratio %.3f (target at most %.2f)\n",
    ib / 5000, ia / 5000, ia / ib, max
  printf "talven alone: %.0f without, %.0f with: ratio %.3f\n", tb / 5000, ta / 5000, ta / tb
  printf "time a job: %.3f us without, %.3f us with (best of the rounds): ratio %.3f (median of the rounds)\n",
    b / n, a / n, m
  exit ia / ib <= max && ta / tb <= max ? 0 : 1
}'
