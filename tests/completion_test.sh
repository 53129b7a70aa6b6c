#!/usr/bin/env bash
# The bash completion as a shell runs it, against this build's cutdata:
# completes programs, options and each program's codes and keywords.
#   completion_test.sh COMPLETION_SCRIPT CUTDATA
set -euo pipefail
source "$1"
cutdata=$2
failed=0

# The candidates for a command line whose last word is being typed.
candidates() {
  COMP_WORDS=("$cutdata" "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  _cutdata
  echo "${COMPREPLY[*]}"
}

expect() {
  local want=$1
  shift
  local got
  got=$(candidates "$@")
  if [[ " $got " != *" $want "* ]]; then
    echo "FAIL: completing '$*' gives '$got', not $want"
    failed=1
  fi
}

# Every program the description names, and the options.
while read -r name; do
  expect "$name" "${name:0:2}"
done < <("$cutdata" --describe | grep -o '^{"name":"[^"]*"' | cut -d'"' -f4)
expect --describe --de
expect json --format j
expect talven --format json ta
# Codes and keywords, whatever the program's name's case.
expect AL talven ""
expect HSS talven AL .5 2FL ""
expect MCB ream FE .5 M
expect FE PIMSOT F
expect TEETH hudmel .5 DIA 4 T
if [[ -n $(candidates tapdrill "") ]]; then
  echo "FAIL: an unknown program completes: $(candidates tapdrill "")"
  failed=1
fi
exit $failed
