#!/usr/bin/env bash
# Modes benchmark, run by hand (valgrind): what each way of getting the
# figures costs against the plainest, a JSON batch in inches, on the same
# jobs, in callgrind instructions a job (the difference of 2N and N jobs
# over N, so that start-up does not count):
#
#   mm       the jobs typed in millimetres (--units mm), JSON
#   gcode    a G-code block a job (--format gcode --depth)
#   machine  the JSON batch on the example drill press and router
#
# The jobs: hole jobs of talven, pimsot, vorax and ream at diameters that
# millimetres give exactly (1/4 to 1 in: 6.35 to 25.4 mm), in every work
# material. The status is 1 when a ratio is above its target.
#
#   bench/modes.sh [build-dir] [jobs]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-bench}
count=${2:-2000}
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

# Each job in inches and the same job in millimetres, line for line.
awk -v n="$((2 * count))" -v inches="$work/in" -v metric="$work/mm" 'BEGIN {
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
head -n "$count" "$work/in" > "$work/in-half"
head -n "$count" "$work/mm" > "$work/mm-half"

per_job() {  # per_job JOBS ARGUMENT...: instructions a job, from N and 2N jobs
  local jobs=$1
  shift
  local counts=()
  for file in "$work/$jobs-half" "$work/$jobs"; do
    counts+=("$({ valgrind --tool=callgrind --callgrind-out-file=/dev/null "$cutdata" "$@" \
      --batch "$file" 2>&1 >/dev/null || true; } | awk '/Collected/ {print $4}')")
  done
  echo $(((counts[1] - counts[0]) / count))
}

json=$(per_job in --format json)
mm=$(per_job mm --format json --units mm)
gcode=$(per_job in --format gcode --depth .5)
press=$(per_job in --format json --machine "$here/../cutdata/machines/drill-press.json")
router=$(per_job in --format json --machine "$here/../cutdata/machines/router.json")

awk -v json="$json" -v mm="$mm" -v gcode="$gcode" -v press="$press" -v router="$router" \
    -v max_mm="$max_mm" -v max_gcode="$max_gcode" -v max_machine="$max_machine" 'BEGIN {
  missed = 0
  printf "mode                     instr/job   ratio   target\n"
  printf "json, inches             %9d       -        -\n", json
  row("json, mm", mm, max_mm)
  row("gcode, --depth .5", gcode, max_gcode)
  row("json, drill press", press, max_machine)
  row("json, router", router, max_machine)
  exit missed
}
function row(name, n, max,    ratio) {
  ratio = n / json
  printf "%-24s %9d   %5.3f   %5.2f%s\n", name, n, ratio, max, ratio <= max ? "" : "  missed"
  if (ratio > max) missed = 1
}'
