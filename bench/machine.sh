#!/usr/bin/env bash
# Machine-profile benchmark, run by hand: 100,000 mixed jobs (every golden
# command, in turn) through `cutdata --format json --batch`, with and
# without a machine profile (the step-pulley drill press, so that jobs are
# held, stepped, raised to the floor and their feed held), in one run:
# ten rounds, each running both in a shuffled order; the median of the
# rounds' ratios is checked against the target. Exit status 1 when missed.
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
profile=${PROFILE:-$here/../cutdata/machines/drill-press.json}

grep -h '^\$ [a-z]* ' "$here"/../tests/golden/*.txt | cut -c3- | grep -v "'" >"$work/commands"
awk -v n="$count" '{ line[NR] = $0 } END { for (i = 0; i < n; ++i) print line[i % NR + 1] }' \
  "$work/commands" >"$work/jobs"

microseconds() {  # microseconds COMMAND...: the command's wall time
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

ratios=()
without_best="" with_best=""
for ((round = 0; round < rounds; ++round)); do
  if ((RANDOM % 2)); then
    with=$(microseconds "$build/bin/cutdata" --machine "$profile" --format json --batch "$work/jobs")
    without=$(microseconds "$build/bin/cutdata" --format json --batch "$work/jobs")
  else
    without=$(microseconds "$build/bin/cutdata" --format json --batch "$work/jobs")
    with=$(microseconds "$build/bin/cutdata" --machine "$profile" --format json --batch "$work/jobs")
  fi
  ratios+=("$(awk -v a="$with" -v b="$without" 'BEGIN { printf "%.4f", a / b }')")
  if [ -z "$without_best" ] || [ "$without" -lt "$without_best" ]; then without_best=$without; fi
  if [ -z "$with_best" ] || [ "$with" -lt "$with_best" ]; then with_best=$with; fi
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ r[NR] = $1 } END {
  print (NR % 2) ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }')
awk -v n="$count" -v a="$with_best" -v b="$without_best" -v m="$median" -v max="$max_ratio" 'BEGIN {
  printf "without a profile: %.3f us a job (best of the rounds)\n", b / n
  printf "with a profile:    %.3f us a job (best of the rounds)\n", a / n
  printf "ratio: %.3f (median of the rounds, target at most %.2f)\n", m, max
  exit m <= max ? 0 : 1
}'
