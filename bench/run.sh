#!/usr/bin/env bash
# Start-up benchmark, run by hand: a typical command of each program against
# a minimal static C program that writes the same bytes in one write(2) and
# exits with the same status, the limit of what a process can do here (glibc's
# own start-up included). For each program, measured in one interleaved run:
#
#   ratio      median over the rounds of the program's time / the C program's
#              time in the same round (every round runs every binary once,
#              in a shuffled order; both sides copied fresh into one folder
#              first, since how a binary file was written moves its exec
#              time by more than the whole difference)
#   ratioL     the same against the C program linked with the programs' own
#              layout flags (link_for_start_up in CMakeLists.txt)
#   faults     mean page faults of one run (getrusage of the child), both
#   signals    rt_sigaction and rt_sigprocmask calls (strace)
#   instr.     instructions of the whole process under callgrind, both
#   writes     write calls (strace)
#   eh         whether the link pulled in the C++ exception runtime: the
#              guard of function-local statics (guard.o) or the emergency
#              pool (eh_alloc.o), from the linker's map of each program
#
# and checks them against the targets below; the status is 1 when one is
# missed.
#
#   bench/run.sh [build-dir] [rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-bench}
rounds=${2:-2000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

max_ratio=1.02
max_extra_faults=1
max_signal_calls=1
max_instructions=50000

# The linker's map of each program tells which library members it holds; a
# relative map path lands in the program's own build folder.
if [ ! -x "$build/bin/talven" ] || [ ! -f "$build/talven/link.map" ]; then
  cmake -S "$here/.." -B "$build" -DCMAKE_BUILD_TYPE=Release -DSTATIC_PROGRAMS=ON \
    -DBUILD_TESTING=OFF -DCMAKE_EXE_LINKER_FLAGS=-Wl,-Map=link.map >/dev/null
fi
cmake --build "$build" -j8 >/dev/null
cc -O2 -o "$work/launcher" "$here/launcher.c"
layout_flags=(-Wl,--gc-sections -s -Wl,-z,noseparate-code)
[ "$(uname -m)" = x86_64 ] && layout_flags+=(-Wl,-Ttext-segment=0x404000)

names=()
declare -A words_of
while read -r name _ words; do
  names+=("$name")
  words_of[$name]=$words
done <"$build/programs.txt"

# Each program's bytes and status from the least a C program can do; both
# binaries copied fresh, side by side.
pairs=()
for name in "${names[@]}"; do
  read -r -a arguments <<<"${words_of[$name]}"
  "$build/bin/$name" "${arguments[@]}" >"$work/$name.out" && status=0 || status=$?
  {
    echo '#include <unistd.h>'
    echo 'static const char bytes[] = {'
    od -An -v -tu1 "$work/$name.out" | tr -s ' ' '\n' | grep -v '^$' | paste -sd, -
    echo '};'
    echo "int main(void) { return write(1, bytes, sizeof bytes) == sizeof bytes ? $status : 3; }"
  } >"$work/$name.c"
  cc -O2 -static -o "$work/$name-c.built" "$work/$name.c"
  # The same C program linked with the programs' own layout flags
  # (CMakeLists.txt, link_for_start_up): what the flags alone are worth.
  cc -O2 -static "${layout_flags[@]}" -o "$work/$name-cl.built" "$work/$name.c"
  cp "$build/bin/$name" "$work/$name"
  cp "$work/$name-c.built" "$work/$name-c"
  cp "$work/$name-cl.built" "$work/$name-cl"
  [ ${#pairs[@]} -eq 0 ] || pairs+=(--)
  pairs+=("$work/$name" "${arguments[@]}" -- "$work/$name-c" --
    "$work/$name" "${arguments[@]}" -- "$work/$name-cl")
done
mapfile -t timings < <("$work/launcher" "$rounds" "${pairs[@]}")

instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    awk '/Collected/ {print $4}'
}
calls() {  # calls NAMES command...: how many of those system calls the command makes
  local trace=$1
  shift
  strace -f -e trace="$trace" "$@" 2>&1 >/dev/null | grep -cE "^($(tr , '|' <<<"$trace"))\(" || true
}

printf '%-40s %7s %7s %6s %6s %12s %4s %13s %3s %4s\n' command "prog us" "C us" ratio \
  "ratioL" "faults" sig "instructions" wr eh
missed=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  read -r -a arguments <<<"${words_of[$name]}"
  read -r ours theirs ratio faults c_faults <<<"${timings[$((2 * i))]}"
  read -r _ _ layout_ratio _ _ <<<"${timings[$((2 * i + 1))]}"
  count=$(instructions "$work/$name" "${arguments[@]}")
  c_count=$(instructions "$work/$name-c")
  signals=$(calls rt_sigaction,rt_sigprocmask "$work/$name" "${arguments[@]}")
  writes=$(calls write "$work/$name" "${arguments[@]}")
  if grep -qE '\((guard|eh_alloc)\.o\)' "$build/$name/link.map"; then eh=yes; else eh=no; fi

  problems=()
  awk -v r="$ratio" -v m="$max_ratio" 'BEGIN { exit !(r > m) }' && problems+=("ratio $ratio")
  awk -v r="$layout_ratio" -v m="$max_ratio" 'BEGIN { exit !(r > m) }' &&
    problems+=("ratio $layout_ratio to the C program with the layout flags")
  awk -v f="$faults" -v c="$c_faults" -v m="$max_extra_faults" 'BEGIN { exit !(f > c + m) }' &&
    problems+=("faults $faults")
  [ "$signals" -le "$max_signal_calls" ] || problems+=("$signals signal calls")
  [ "$count" -le "$max_instructions" ] || problems+=("$count instructions")
  [ "$writes" -eq 1 ] || problems+=("$writes writes")
  [ "$eh" = no ] || problems+=("exception runtime linked")

  printf '%-40s %7s %7s %6s %6s %5s/%-6s %4s %6s/%-6s %3s %4s\n' "$name ${words_of[$name]}" \
    "$ours" "$theirs" "$ratio" "$layout_ratio" "$faults" "$c_faults" "$signals" "$count" "$c_count" \
    "$writes" "$eh"
  if [ ${#problems[@]} -gt 0 ]; then
    echo "  missed: ${problems[*]}"
    missed=1
  fi
done
echo "targets: ratio <= $max_ratio (to each C program), faults <= C + $max_extra_faults," \
  "signal calls <= $max_signal_calls, instructions <= $max_instructions," \
  "one write, no exception runtime ($rounds rounds)"
exit "$missed"
