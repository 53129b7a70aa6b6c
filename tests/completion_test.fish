# The fish completion as fish runs it (complete -C): each case of
# completion_cases.txt, and every option of cutdata --help.
#   fish --no-config completion_test.fish COMPLETION_SCRIPT CUTDATA_DIR CASES
source $argv[1]
set -x PATH (realpath $argv[2]) $PATH
set -l cases (string match -rv '^(#|$)' < $argv[3]) \
    (sh (dirname (status filename))/completion_value_cases.sh (realpath $argv[2])/cutdata)
or begin
    echo "no cases in $argv[3]"
    exit 1
end
cd (dirname (realpath $argv[3]))/document_files
set -l failed 0
for case in $cases
    set -l want (string split -m1 ' ' -- $case)[1]
    set -l typed (string split -m1 ' ' -- $case)[2]
    set typed (string replace -r '""$' '' -- $typed)
    set -l got ' '(complete -C"cutdata $typed" | string replace -r '\t.*' '' | string join ' ')' '
    switch $want
        case -
            test -z (string trim -- $got)
        case '!*'
            not string match -q -- "* "(string sub -s 2 -- $want)" *" $got
        case '*'
            string match -q -- "* $want *" $got
    end
    or begin
        echo "FAIL: completing 'cutdata $typed' gives '$got' (want $want)"
        set failed 1
    end
end
# Every option cutdata --help names.
set -l got ' '(complete -C"cutdata --" | string replace -r '\t.*' '' | string join ' ')' '
for option in (cutdata --help | string match -ar -- '--[a-z-]*' | sort -u)
    string match -q -- "* $option *" $got
    or begin
        echo "FAIL: completing 'cutdata --' gives '$got' (want $option)"
        set failed 1
    end
end
exit $failed
