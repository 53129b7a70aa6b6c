#!/usr/bin/env bash
# Start-up benchmark, run by hand: for a typical command of each program,
# the median wall time against a minimal static C program that writes the
# same bytes in one write(2), the whole-process instruction count under
# callgrind, and the number of write calls.
#
#   bench/run.sh [build-dir] [runs]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-bench}
runs=${2:-2000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ ! -x "$build/bin/talven" ]; then
  cmake -S "$here/.." -B "$build" -DCMAKE_BUILD_TYPE=Release -DSTATIC_PROGRAMS=ON \
    -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$build" -j >/dev/null
fi
cc -O2 -o "$work/launcher" "$here/launcher.c"

# Each program with its typical words, as the build lists them.
commands=()
while read -r name _ words; do commands+=("$name $words"); done <"$build/programs.txt"

printf '%-42s %9s %9s %6s %12s %6s\n' command "prog us" "C us" ratio instructions writes
for command in "${commands[@]}"; do
  read -r -a words <<<"$command"
  program="$build/bin/${words[0]}"
  arguments=("${words[@]:1}")
  name="${words[0]}"

  # The same bytes and status from the least a C program can do.
  "$program" "${arguments[@]}" >"$work/$name.out" && status=0 || status=$?
  {
    echo '#include <unistd.h>'
    echo 'static const char bytes[] = {'
    od -An -v -tu1 "$work/$name.out" | tr -s ' ' '\n' | grep -v '^$' | paste -sd, -
    echo '};'
    echo "int main(void) { return write(1, bytes, sizeof bytes) == sizeof bytes ? $status : 3; }"
  } >"$work/$name.c"
  cc -O2 -static -o "$work/$name-c" "$work/$name.c"

  read -r ours theirs ratio < <("$work/launcher" "$runs" "$program" "${arguments[@]}" -- "$work/$name-c")
  instructions=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$program" "${arguments[@]}" \
    2>&1 >/dev/null | awk '/Collected/ {print $4}')
  writes=$(strace -f -e trace=write "$program" "${arguments[@]}" 2>&1 >/dev/null | grep -c '^write(')
  printf '%-42s %9s %9s %6s %12s %6s\n' "$command" "$ours" "$theirs" "$ratio" "$instructions" "$writes"
done
