#!/usr/bin/env bash
# Batch benchmark, run by hand. Against bench/batch_reference.c, a plain C
# formatter that writes the same JSON lines for talven's full-form jobs
# (checked byte for byte first), measured in one interleaved run:
#
#   us/job     wall time of a batch over its jobs (median of the rounds;
#              every round runs every command once in a shuffled order)
#   ratio      median over the rounds of cutdata's time / the C formatter's
#   instr/job  callgrind instructions a job: the difference between 2N and
#              N jobs over N, so that start-up does not count
#   max RSS    of a batch of [jobs] and of 10^6 jobs (GNU time): constant in
#              the number of jobs
#
# for JSON, CSV and text batches of the talven jobs and of the mixed jobs
# (every golden command with arguments, in turn), and one cutdata job as a
# process against the program itself. The status is 1 when the JSON batch
# of talven jobs misses a target.
#
#   bench/batch.sh [build-dir] [jobs] [rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-bench}
count=${2:-100000}
rounds=${3:-21}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

max_ratio=2
max_instructions=6000

# Configured as bench/run.sh configures it, so that both share the folder.
if [ ! -x "$build/bin/cutdata" ] || [ ! -f "$build/talven/link.map" ]; then
  cmake -S "$here/.." -B "$build" -DCMAKE_BUILD_TYPE=Release -DSTATIC_PROGRAMS=ON \
    -DBUILD_TESTING=OFF -DCMAKE_EXE_LINKER_FLAGS=-Wl,-Map=link.map >/dev/null
fi
cmake --build "$build" -j8 >/dev/null
cc -O2 -o "$work/launcher" "$here/launcher.c"
cc -O2 -static -o "$work/reference.built" "$here/batch_reference.c" -lm
# Both copied fresh, side by side: how a binary was written moves its start.
cp "$work/reference.built" "$work/reference"
cp "$build/bin/cutdata" "$work/cutdata"
cp "$build/bin/talven" "$work/talven-program"

# talven's full form in every material and cutter, either case, diameters
# of the described range (.125 to 2; the smallest held to the ceiling),
# 1 to 5 flutes.
talven_jobs() {
  awk -v n="$1" 'BEGIN {
    split("AL FE NI CU TI al fe ni cu ti", material, " ")
    split(".125 .25 .375 .5 .625 .75 .875 1 1.25 1.5 1.75 2 .1 .3", diameter, " ")
    split("HSS COB CRB MCR hss cob crb mcr", cutter, " ")
    for (i = 0; i < n; ++i) {
      printf "talven %s %s %dFL %s\n", material[i % 10 + 1], diameter[int(i / 10) % 14 + 1],
        i % 7 % 4 + 1 + (i % 3 == 0), cutter[int(i / 3) % 8 + 1]
    }
  }'
}
grep -h '^\$ [a-z]* ' "$here"/../tests/golden/*.txt | cut -c3- | grep -v "'" >"$work/commands"
mixed_jobs() {
  awk -v n="$1" '{ line[NR] = $0 } END { for (i = 0; i < n; ++i) print line[i % NR + 1] }' \
    "$work/commands"
}
for kind in talven mixed; do
  "${kind}_jobs" "$count" >"$work/$kind"
  "${kind}_jobs" 1000000 >"$work/$kind-1m"
  "${kind}_jobs" 10000 >"$work/$kind-n"
  "${kind}_jobs" 20000 >"$work/$kind-2n"
done

# The floor writes what cutdata writes, or nothing here means anything.
"$work/reference" "$work/talven" >"$work/reference.out"
"$work/cutdata" --format json --batch "$work/talven" >"$work/cutdata.out" || true
if ! cmp -s "$work/reference.out" "$work/cutdata.out"; then
  echo "batch_reference.c and cutdata write different JSON for the talven jobs:" >&2
  cmp "$work/reference.out" "$work/cutdata.out" >&2 || true
  exit 2
fi

# One interleaved run: every batch paired with the C formatter on the same
# talven jobs.
pairs=()
for kind in talven mixed; do
  for format in json csv text; do
    [ ${#pairs[@]} -eq 0 ] || pairs+=(--)
    pairs+=("$work/cutdata" --format "$format" --batch "$work/$kind" -- "$work/reference"
      "$work/talven")
  done
done
pairs+=(-- "$work/cutdata" talven AL .5 2FL HSS -- "$work/talven-program" AL .5 2FL HSS)
mapfile -t timings < <("$work/launcher" "$rounds" "${pairs[@]}")

# (A mixed batch ends with status 2: some golden jobs give no report.)
instructions() {
  { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null || true; } |
    awk '/Collected/ {print $4}'
}
per_job() {  # per_job KIND command...: instructions a job of KIND
  local kind=$1
  shift
  local one two
  one=$(instructions "$@" "$work/$kind-n")
  two=$(instructions "$@" "$work/$kind-2n")
  echo $(((two - one) / 10000))
}
max_rss() {  # max_rss command...: kilobytes
  { /usr/bin/time -f %M "$@" 2>&1 >/dev/null || true; } | tail -1
}

reference_us=$(awk '{print $2}' <<<"${timings[0]}")
reference_instructions=$(per_job talven "$work/reference")
printf '%-22s %8s %7s %10s %s\n' batch "us/job" ratio "instr/job" "max RSS KB ($count/10^6 jobs)"
printf '%-22s %8.3f %7s %10s %8s/%-8s\n' "C formatter, talven" \
  "$(awk -v t="$reference_us" -v n="$count" 'BEGIN { print t / n }')" - \
  "$reference_instructions" "$(max_rss "$work/reference" "$work/talven")" \
  "$(max_rss "$work/reference" "$work/talven-1m")"
missed=0
i=0
for kind in talven mixed; do
  for format in json csv text; do
    read -r ours _ ratio _ _ <<<"${timings[$i]}"
    count_a_job=$(per_job "$kind" "$work/cutdata" --format "$format" --batch)
    rss_small=$(max_rss "$work/cutdata" --format "$format" --batch "$work/$kind")
    rss_large=$(max_rss "$work/cutdata" --format "$format" --batch "$work/$kind-1m")
    printf '%-22s %8.3f %7s %10s %8s/%-8s\n' "cutdata $format, $kind" \
      "$(awk -v t="$ours" -v n="$count" 'BEGIN { print t / n }')" "$ratio" "$count_a_job" \
      "$rss_small" "$rss_large"
    if [ "$kind/$format" = talven/json ]; then
      problems=()
      awk -v r="$ratio" -v m="$max_ratio" 'BEGIN { exit !(r > m) }' && problems+=("ratio $ratio")
      [ "$count_a_job" -le "$max_instructions" ] || problems+=("$count_a_job instructions")
      if [ ${#problems[@]} -gt 0 ]; then
        echo "  missed: ${problems[*]}"
        missed=1
      fi
    fi
    i=$((i + 1))
  done
done
read -r single program single_ratio single_faults program_faults <<<"${timings[$i]}"
printf 'one cutdata job as a process: %.1f us, the program alone %.1f us (ratio %s;' \
  "$single" "$program" "$single_ratio"
printf ' page faults %s and %s)\n' "$single_faults" "$program_faults"
echo "targets (JSON, talven): ratio <= $max_ratio, instructions <= $max_instructions a job;" \
  "($count jobs a batch, $rounds rounds)"
exit "$missed"
