#!/usr/bin/env bash
# Modes benchmark, run by hand (valgrind): what each way of getting the
# figures costs against the plainest, a JSON batch in inches, on the same
# jobs, in callgrind instructions a job (the difference of 2N and N jobs
# over N, so that start-up does not count), and in wall time a job (a
# batch of [time-jobs] jobs; every round runs every batch once in a
# shuffled order, bench/launcher.c; the ratio is the median over the
# rounds of the mode's time over the plain batch's in the same round):
#
#   mm       the jobs typed in millimetres (--units mm), JSON
#   gcode    a G-code block a job (--format gcode --depth)
#   machine  the JSON batch on the example drill press and router
#
# The jobs: hole jobs of talven, pimsot, vorax and ream at diameters that
# millimetres give exactly (1/4 to 1 in: 6.35 to 25.4 mm), in every work
# material. The status is 1 when a ratio is above its target: in
# instructions for every mode, and in time too for millimetres.
#
#   bench/modes.sh [build-dir] [jobs] [time-jobs] [rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-bench}
count=${2:-2000}
time_count=${3:-50000}
rounds=${4:-21}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

max_mm=1.25
max_gcode=1.15
max_machine=1.05

if [ ! -x "$build/bin/cutdata" ]; then
  cmake -S "$here/.." -B "$build" -DCMAKE_BUILD_TYPE=Release -DSTATIC_PROGRAMS=ON \
    -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$build" -j8 --target cutdata >/dev/null
cutdata=$build/bin/cutdata
cc -O2 -o "$work/launcher" "$here/launcher.c"

# jobs N NAME: N jobs in inches in NAME-in, the same jobs in millimetres,
# line for line, in NAME-mm.
jobs() {
  awk -v n="$1" -v inches="$work/$2-in" -v metric="$work/$2-mm" 'BEGIN {
    split("AL FE NI CU TI", material, " ")
    split(".25 .5 .75 1", diameter, " ")
    split("6.35 12.7 19.05 25.4", millimetres, " ")
    split("talven pimsot vorax ream", program, " ")
    for (i = 0; i < n; ++i) {
      p = program[i % 4 + 1]; m = material[int(i / 4) % 5 + 1]; d = int(i / 20) % 4 + 1
      print p, m, diameter[d] > inches
      print p, m, millimetres[d] > metric
    }
  }'
}
jobs "$count" half
jobs "$((2 * count))" whole
jobs "$time_count" timed

press=$here/../cutdata/machines/drill-press.json
router=$here/../cutdata/machines/router.json
modes=(  # name, jobs, options: the plain batch first
  "json, inches|in|--format json"
  "json, mm|mm|--format json --units mm"
  "gcode, --depth .5|in|--format gcode --depth .5"
  "json, drill press|in|--format json --machine $press"
  "json, router|in|--format json --machine $router"
)

per_job() {  # per_job JOBS ARGUMENT...: instructions a job, from N and 2N jobs
  local jobs=$1
  shift
  local counts=()
  for file in "$work/half-$jobs" "$work/whole-$jobs"; do
    counts+=("$({ valgrind --tool=callgrind --callgrind-out-file=/dev/null "$cutdata" "$@" \
      --batch "$file" 2>&1 >/dev/null || true; } | awk '/Collected/ {print $4}')")
  done
  echo $(((counts[1] - counts[0]) / count))
}

# One interleaved run: each mode paired with the plain batch.
pairs=()
instructions=()
for mode in "${modes[@]}"; do
  IFS='|' read -r _ jobs options <<<"$mode"
  read -ra options <<<"$options"
  instructions+=("$(per_job "$jobs" "${options[@]}")")
  [ ${#pairs[@]} -eq 0 ] || pairs+=(--)
  pairs+=("$cutdata" "${options[@]}" --batch "$work/timed-$jobs" --
    "$cutdata" --format json --batch "$work/timed-in")
done
mapfile -t timings < <("$work/launcher" "$rounds" "${pairs[@]}")

missed=0
printf '%-20s %9s %7s %7s %7s %7s\n' mode instr/job ratio "us/job" ratio target
for i in "${!modes[@]}"; do
  IFS='|' read -r name _ _ <<<"${modes[$i]}"
  read -r us _ time_ratio _ _ <<<"${timings[$i]}"
  case $name in
    "json, inches") max=-; timed=false ;;
    "json, mm") max=$max_mm; timed=true ;;
    gcode*) max=$max_gcode; timed=false ;;
    *) max=$max_machine; timed=false ;;
  esac
  line=$(awk -v n="${instructions[$i]}" -v plain="${instructions[0]}" -v us="$us" \
      -v jobs="$time_count" -v t="$time_ratio" -v max="$max" -v timed="$timed" -v name="$name" 'BEGIN {
    ratio = n / plain
    if (max == "-") {
      printf "%-20s %9d %7s %7.3f %7s %7s\n", name, n, "-", us / jobs, "-", "-"
      exit 0
    }
    miss = ratio > max || (timed == "true" && t > max)
    printf "%-20s %9d %7.3f %7.3f %7.3f %7.2f%s\n", name, n, ratio, us / jobs, t, max,
      miss ? "  missed" : ""
    exit miss
  }') || missed=1
  echo "$line"
done
echo "($count and $((2 * count)) jobs under callgrind; $time_count jobs a batch, $rounds rounds;" \
  "the time target holds for millimetres)"
exit "$missed"
