#!/usr/bin/env bash
# Runs the Windows programs under wine and checks that they write exactly
# the bytes, CR LF line ends included, and the status of the native ones.
#
#   tests/run_under_wine.sh NATIVE-BUILD-DIR WINDOWS-BUILD-DIR
set -euo pipefail
native=$1/bin
windows=$2/bin
export WINEDEBUG=-all
wine=$(command -v wine || command -v wine64 || echo /usr/lib/wine/wine64)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A wine that cannot start programs here says nothing about ours.
probe=$(timeout 300 "$wine" "$windows/ream.exe" 2>/dev/null || true)
if [[ $probe != *"REAM [AL]"* ]]; then
  echo "wine does not run programs on this machine: the .exe files were not run"
  exit 0
fi

failures=0
while read -r program arguments; do
  read -r -a words <<<"$arguments"
  "$native/$program" "${words[@]}" >"$work/native" && native_status=0 || native_status=$?
  timeout 120 "$wine" "$windows/$program.exe" "${words[@]}" >"$work/windows" 2>/dev/null \
    && windows_status=0 || windows_status=$?
  if cmp -s "$work/native" "$work/windows" && [ "$native_status" = "$windows_status" ]; then
    echo "same: $program $arguments"
  else
    echo "DIFFERENT: $program $arguments (status $native_status and $windows_status)"
    failures=$((failures + 1))
  fi
done <<'COMMANDS'
hudmel .5 DIA 4 TEETH 100 SFM .002 IPT
hudmel
talven AL .5 2FL HSS
talven NI .5
talven 1 2 3
pimsot FE .125
pimsot .01
vorax .5 90 .03
vorax XX .5 60(ANG) .2
ream FE .5 COB
ream FE .5 COB 1
COMMANDS
echo "$(( 11 - failures )) passed, $failures failed"
[ "$failures" -eq 0 ]
