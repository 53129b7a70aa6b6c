#!/usr/bin/env bash
# Audit benchmark, run by hand: the cost of `cutdata audit` a line of a
# generated program of [lines] lines (default 100,000) as a CAM package
# posts one (three tools, each line a hole of a canned cycle or a feed
# move at its figures, every tenth with its feed doubled, each with a
# comment), against the example configuration's tool table:
#
#   instr/line  callgrind instructions a line: the difference between 2N
#               and N lines over N, so that start-up and the tools' jobs
#               do not count
#   ns/line     wall time of the audit over its lines (median of [rounds],
#               JSON records to /dev/null; noisy while others build)
#   max RSS     of the audit of [lines] lines and of 10 times as many (GNU
#               time): the same, the program never being held
#
#   bench/audit.sh [build-dir] [lines] [rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-bench}
count=${2:-100000}
rounds=${3:-11}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Configured as bench/run.sh configures it, so that both share the folder.
if [ ! -x "$build/bin/cutdata" ] || [ ! -f "$build/talven/link.map" ]; then
  cmake -S "$here/.." -B "$build" -DCMAKE_BUILD_TYPE=Release -DSTATIC_PROGRAMS=ON \
    -DBUILD_TESTING=OFF -DCMAKE_EXE_LINKER_FLAGS=-Wl,-Map=link.map >/dev/null
fi
cmake --build "$build" -j6 >/dev/null
cp "$build/bin/cutdata" "$work/cutdata"
cp "$here/../linuxcnc/example/posted.tbl" "$work/tools.tbl"

program() {  # program LINES: a program of LINES lines
  awk -v n="$1" 'BEGIN {
    print "G17 G20 G40 G80 G90 G94"
    split("2180.2 1909.85 1222.31", speed, " "); split("8.67 13.37 7.33", feed, " ")
    split("G81 Z-0.3 R0.1|G82 Z-0.288 R0.1 P0.5|G85 Z-0.8 R0.1", cycle, "|")
    for (i = 1; i < n - 1; ++i) {
      tool = int(i * 3 / n) + 1
      if (i == int((tool - 1) * n / 3) + 1) {
        printf "G80\nT%d M6\nS%s M3\nG98 %s X0 Y0 F%s\n", tool, speed[tool], cycle[tool], feed[tool]
        i += 3
      } else {
        printf "X%d.5 Y%d F%.2f (hole %d of the part, as the CAM numbers it)\n",
          i % 100, int(i / 100) % 100, feed[tool] * (i % 10 == 0 ? 2 : 1), i
      }
    }
    print "M2"
  }'
}
program "$count" >"$work/program.ngc"
program 10000 >"$work/n.ngc"
program 20000 >"$work/2n.ngc"
program $((count * 10)) >"$work/long.ngc"
audit() { "$work/cutdata" --format json --tools "$work/tools.tbl" audit "$1" >/dev/null || true; }
lines=$(wc -l <"$work/program.ngc")
cuts=$("$work/cutdata" --format json --tools "$work/tools.tbl" audit "$work/program.ngc" | wc -l || true)

times=()
for ((round = 0; round < rounds; ++round)); do
  start=$(date +%s%N)
  audit "$work/program.ngc"
  times+=($(($(date +%s%N) - start)))
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{t[NR] = $1} END {print t[int((NR + 1) / 2)]}')

instructions() {
  { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$work/cutdata" --format json \
      --tools "$work/tools.tbl" audit "$1" 2>&1 >/dev/null || true; } |
    awk '/Collected/ {print $4}'
}
max_rss() {  # kilobytes
  { /usr/bin/time -f %M "$work/cutdata" --format json --tools "$work/tools.tbl" audit "$1" \
      2>&1 >/dev/null || true; } | tail -1
}
one=$(instructions "$work/n.ngc")
two=$(instructions "$work/2n.ngc")
printf 'audit of %d lines (%d cuts), %d rounds\n' "$lines" "$cuts" "$rounds"
printf '  instr/line  %d\n' $(((two - one) / 10000))
printf '  ns/line     %d (median %.1f ms)\n' $((median / lines)) "$(awk -v t="$median" 'BEGIN {print t / 1e6}')"
printf '  max RSS     %s KB for %d lines, %s KB for %d\n' "$(max_rss "$work/program.ngc")" "$lines" \
  "$(max_rss "$work/long.ngc")" "$(wc -l <"$work/long.ngc")"
