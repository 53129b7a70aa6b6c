#!/bin/sh
# The completion cases of every option's value, as cutdata --describe gives
# them, in completion_cases.txt's form: each word of a choice offered after
# the option and after '=', and nothing offered for a number or a text.
#   completion_value_cases.sh CUTDATA
"$1" --describe |
  sed -n 's/^{"option":"\([^"]*\)","value":"\([a-z]*\)","value_name":[^,]*,"choices":\[\([^]]*\)\].*/\1 \2 \3/p' |
  tr -d '"' | tr , ' ' |
  while read -r option kind choices; do
    case $kind in
      choice) for choice in $choices; do
                echo "$choice $option \"\""
                echo "$option=$choice $option="
              done ;;
      length|seconds|text) echo "- $option \"\"" ;;
    esac
  done
