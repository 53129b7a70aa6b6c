#!/usr/bin/env bash
# The bash completion as a shell runs it, against this build's cutdata:
# the cases of completion_cases.txt, every program the description names,
# every option of cutdata --help, and --format=j as bash itself splits it.
# Files are named from tests/document_files, as the other shells' tests do.
#   completion_test.sh COMPLETION_SCRIPT CUTDATA CASES
set -euo pipefail
source "$1"
cutdata=$2
here=$(dirname "$(realpath "$0")") cases=$(realpath "$3")
cd "$(dirname "$cases")/document_files"
failed=0

# The candidates for a command line whose last word is being typed.
candidates() {
  COMP_WORDS=("$cutdata" "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  _cutdata
  echo "${COMPREPLY[*]}"
}

# expect WANT WORD...: WANT offered ("!WANT": not offered, "-": nothing).
expect() {
  local want=$1
  shift
  local got
  got=$(candidates "$@")
  case $want in
    -) [[ -z $got ]] ;;
    !*) [[ " $got " != *" ${want#!} "* ]] ;;
    *) [[ " $got " == *" $want "* ]] ;;
  esac || {
    echo "FAIL: completing 'cutdata $*' gives '$got' (want $want)"
    failed=1
  }
}

while read -r want typed; do
  [[ -z $want || $want == \#* ]] && continue
  read -ra words <<<"$typed"
  [[ ${words[-1]} == '""' ]] && words[-1]=""
  expect "$want" "${words[@]}"
done < <(cat "$cases"; sh "$here/completion_value_cases.sh" "$cutdata")
while read -r name; do
  expect "$name" "${name:0:2}"
done < <("$cutdata" --describe | grep -o '^{"name":"[^"]*"' | cut -d'"' -f4)
# Every option cutdata --help names.
for option in $("$cutdata" --help | grep -o -- '--[a-z-]*' | sort -u); do
  expect "$option" --
done
# bash splits --format=j at '=' (COMP_WORDBREAKS).
expect json --format = j
expect csv --format = ""
expect talven --format = json ta
exit $failed
