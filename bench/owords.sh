#!/usr/bin/env bash
# O-word benchmark, run by hand (rs274 of linuxcnc-uspace): a part program
# of 1,000 O-word calls against the same program with each call's figures
# written in, both run by `rs274 -i example.ini -g` on the example
# configuration. Each call is followed by its S and F words and its cycle;
# the written-in program has the same S, F and moves with the numbers the
# call told the operator, and both must make the same canonical calls but
# the calls' messages (checked first). Two mixes of jobs:
#
#   repeated  140 hole jobs in turn (pimsot; vorax at 82 and 90 degrees;
#             ream in HSS and carbide; talven 2FL HSS and 4FL COB; each in
#             every work material at 1/4 to 1 in), as a part program
#             repeats its jobs hole after hole: the target
#   new       every call a job of its own (the four programs, every
#             material, 1/4 to 3/4 in by hundredths): a call's whole cost
#
# and the floor: the repeated mix's program written in, each block after a
# call of an O-word of Python that does nothing, what the interpreter
# itself spends on calling Python, which no glue can undercut. Measured:
#
#   time          each program's wall time, the rounds run in turn (each
#                 round runs the five programs in a shuffled order): the
#                 median of the rounds' ratios of a program to its
#                 written-in one, as start-up is most of either run
#   us/call       the difference of the two, over the 1,000 calls (the best
#                 round of each)
#   instructions  each under callgrind, the extra a call and the ratio
#
# The status is 1 when the repeated mix's median time ratio is above the
# target.
#
#   bench/owords.sh [build-dir] [rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath -m "${1:-$here/../build-bench}")
rounds=${2:-101}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

max_ratio=1.25
calls=1000

if ! command -v rs274 >/dev/null; then
  echo "rs274, LinuxCNC's standalone interpreter, is not installed (apt-get install linuxcnc-uspace)"
  exit 1
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here/.." -B "$build" -DCMAKE_BUILD_TYPE=Release -DSTATIC_PROGRAMS=ON \
    -DBUILD_TESTING=OFF -DBUILD_PYTHON=ON >/dev/null
fi
cmake --build "$build" -j6 --target cutting_data_python >/dev/null
# The build's copy of linuxcnc/ (refreshed by the build), the example's
# oword.py given an O-word that does nothing.
cp -r "$build/linuxcnc/cutdata_owords.py" "$build/linuxcnc/example" "$work/"
config=$work/example
cat >>"$config/python/oword.py" <<'EOF'


def bench_nothing(self, *args):
    return 0.0
EOF
# Compiled, as a package installs them, not at each start (the environment
# may ask Python to write no bytecode).
/usr/bin/python3 -m compileall -q "$work" >/dev/null
export HOME=$work  # rs274 keeps its tool table in $HOME/.tool.mmap
export PYTHONPATH=$build/python/module

interpret() {  # interpret PROGRAM: rs274's canonical calls, on the example INI
  (cd "$config" && rs274 -i example.ini -g "$work/$1.ngc" 2>/dev/null)
}

# Each mix's calls, and from what each call told the operator its
# written-in program (and the floor's).
python3 - "$work" "$calls" <<'EOF'
import itertools, re, subprocess, sys
from pathlib import Path

work, count = Path(sys.argv[1]), int(sys.argv[2])
# Each program's cycle: the depth a call gives, else through a .75 in plate.
cycles = {"pimsot": "G98 G81 Z-{depth} R0.1", "vorax": "G98 G82 Z-{depth} R0.1 P0.5",
          "ream": "G98 G85 Z-0.8 R0.1", "talven": "G98 G82 Z-0.25 R0.1 P0.2"}
repeated = []
for material, diameter in itertools.product([1, 2, 3, 4, 5], [0.25, 0.5, 0.75, 1]):
    repeated += [("pimsot", [material, diameter]), ("vorax", [material, diameter, 82]),
                 ("vorax", [material, diameter, 90]), ("ream", [material, diameter, 1]),
                 ("ream", [material, diameter, 3]), ("talven", [material, diameter]),
                 ("talven", [material, diameter, 4, 2])]
new = [(name, [material, (25 + hundredths) / 100]) for name, material, hundredths in
       itertools.product(["pimsot", "vorax", "ream", "talven"], [1, 2, 3, 4, 5], range(50))]
start, end = "G17 G20 G90\nG0 X1 Y1\n", "M5\nM2\n"


def by_parameters(name, args):
    return (f"o<cutdata_{name}> call " + " ".join(f"[{a}]" for a in args) + "\n"
            "S#<_cutdata_rpm> M3\nF#<_cutdata_ipm>\n"
            + cycles[name].replace("{depth}", "[#<_cutdata_depth>]") + "\nG80\n")


def written_in(name, figures):
    rpm, ipm, depth = figures
    return f"S{rpm} M3\nF{ipm}\n" + cycles[name].replace("{depth}", depth) + "\nG80\n"


for stem, mix in (("repeated", repeated), ("new", new)):
    jobs = [mix[i % len(mix)] for i in range(count)]
    (work / f"{stem}.ngc").write_text(start + "".join(by_parameters(*job) for job in jobs) + end)
    run = subprocess.run(["rs274", "-i", "example.ini", "-g", str(work / f"{stem}.ngc")],
                         cwd=work / "example", capture_output=True, text=True)
    told = re.findall(r'MESSAGE\("o<cutdata_\w+>: .*: ([0-9.]+) rpm, ([0-9.]+) [a-z/]+'
                      r'(?:, depth ([0-9.]+))?"\)', run.stdout)
    if run.returncode != 0 or len(told) != count:
        sys.exit(f"{stem}.ngc: the calls did not all run ({len(told)} of {count}): {run.stderr}")
    blocks = [written_in(name, figures) for (name, _), figures in zip(jobs, told)]
    (work / f"{stem}-written.ngc").write_text(start + "".join(blocks) + end)
    if stem == "repeated":
        (work / "floor.ngc").write_text(
            start + "".join("o<bench_nothing> call\n" + block for block in blocks) + end)
EOF

# The same machine calls either way: only the messages differ. (One rs274
# at a time: they share the tool table's file.)
for pair in repeated:repeated-written repeated:floor new:new-written; do
  interpret "${pair%:*}" | grep -v 'MESSAGE(' | cut -c7- >"$work/calls.out"
  interpret "${pair#*:}" | cut -c7- >"$work/written.out"
  if ! cmp -s "$work/calls.out" "$work/written.out"; then
    echo "${pair#*:}.ngc does not make the canonical calls of ${pair%:*}.ngc"
    exit 1
  fi
done

microseconds() {  # microseconds PROGRAM: rs274's wall time on it
  local start end
  start=$(date +%s%N)
  interpret "$1" >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}
instructions() {  # instructions PROGRAM: rs274's, under callgrind
  (cd "$config" && valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    rs274 -i example.ini -g "$work/$1.ngc" 2>&1 >/dev/null) | awk '/Collected/ {print $4}'
}
median() {
  printf '%s\n' "$@" | sort -n | awk '{ r[NR] = $1 } END {
    print (NR % 2) ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }'
}

programs=(repeated repeated-written floor new new-written)
declare -A best ratios
for ((round = 0; round < rounds; ++round)); do
  declare -A took=()
  for program in $(printf '%s\n' "${programs[@]}" | shuf); do
    took[$program]=$(microseconds "$program")
    if [ -z "${best[$program]:-}" ] || [ "${took[$program]}" -lt "${best[$program]}" ]; then
      best[$program]=${took[$program]}
    fi
  done
  for pair in repeated:repeated-written floor:repeated-written new:new-written; do
    ratios[${pair%:*}]+=" $(awk -v a="${took[${pair%:*}]}" -v b="${took[${pair#*:}]}" \
      'BEGIN { printf "%.4f", a / b }')"
  done
done

declare -A counted
for program in "${programs[@]}"; do
  counted[$program]=$(instructions "$program")
done

printf '%-26s %10s %9s %8s %15s %7s\n' "program (1,000 calls)" "time, best" "us/call" \
  "ratio" "instr./call" "ratio"
for pair in repeated:repeated-written floor:repeated-written new:new-written; do
  program=${pair%:*} written=${pair#*:}
  # shellcheck disable=SC2086  # the ratios, one word each
  awk -v name="$program" -v n="$calls" -v t="${best[$program]}" -v w="${best[$written]}" \
      -v ratio="$(median ${ratios[$program]})" -v i="${counted[$program]}" \
      -v iw="${counted[$written]}" 'BEGIN {
    label["repeated"] = "O-words, repeated jobs"; label["floor"] = "an O-word doing nothing"
    label["new"] = "O-words, new jobs"
    printf "%-26s %7.1f ms %9.2f %8.3f %15.0f %7.3f\n", label[name], t / 1000, (t - w) / n,
      ratio, (i - iw) / n, i / iw
  }'
done
awk -v w="${best[repeated-written]}" -v nw="${best[new-written]}" -v rounds="$rounds" \
    -v iw="${counted[repeated-written]}" 'BEGIN {
  printf "written in: %.1f ms, %.0f instructions (the new jobs'"'"' %.1f ms); ratios: the median of %d rounds\n",
    w / 1000, iw, nw / 1000, rounds
}'
# shellcheck disable=SC2086  # the ratios, one word each
ratio=$(median ${ratios[repeated]})
awk -v r="$ratio" -v max="$max_ratio" 'BEGIN {
  printf "target: the repeated jobs'"'"' time ratio at most %.2f: %s\n", max, r <= max ? "met" : "missed"
  exit r <= max ? 0 : 1
}'
