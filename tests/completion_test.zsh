#!/usr/bin/zsh -f
# The zsh completion as zsh runs it, in an interactive zsh on a
# pseudo-terminal (zpty) with compinit: each case of completion_cases.txt
# and every option of cutdata --help, typed with a TAB, the candidates caught from compadd after its own
# matching.
#   completion_test.zsh FUNCTION_DIR CUTDATA_DIR CASES
zmodload zsh/zpty || exit 1
function_dir=${1:A} bin_dir=${2:A} cases=${3:A}
work=$(mktemp -d)
trap 'zpty -d shell 2>/dev/null; rm -rf $work' EXIT
zpty shell "PATH=$bin_dir:\$PATH HOME=$work ZDOTDIR=$work zsh -f -i"
zpty -w shell "fpath=($function_dir \$fpath); autoload -U compinit; compinit -u -d $work/compdump"
zpty -w shell "PS1=''; zstyle ':completion:*' list-prompt ''; LISTMAX=100000; cd ${cases:h}/document_files"
zpty -w shell "compadd() { local -a hits; builtin compadd -A hits \"\$@\"; print -rl -- \$IPREFIX\$^hits >> $work/hits; builtin compadd \"\$@\"; }"
# Ctrl-Y after the TAB says the completion is over, and clears the line.
zpty -w shell "finished() { print >> $work/done; BUFFER=''; }; zle -N finished; bindkey '^Y' finished"

candidates() {
  rm -f $work/hits $work/done
  zpty -w -n shell "cutdata $1"$'\t\x19'
  local n
  for n in {1..200}; do [[ -f $work/done ]] && break; sleep 0.05; done
  [[ -f $work/done ]] || { print "no answer from zsh"; return }
  [[ -f $work/hits ]] && print -r -- " ${(j: :)${(f)"$(<$work/hits)"}} "
}

failed=0
count=0
while read -r want typed; do
  [[ -z $want || $want == \#* ]] && continue
  typed=${typed%'""'}
  ((++count))
  got=$(candidates "$typed")
  case $want in
    -) [[ -z ${got// } ]] ;;
    !*) [[ $got != *" ${want#!} "* ]] ;;
    *) [[ $got == *" $want "* ]] ;;
  esac || { print -r "FAIL: completing 'cutdata $typed' gives '$got' (want $want)"; failed=1 }
done < <(cat $cases; sh ${0:A:h}/completion_value_cases.sh $bin_dir/cutdata)
# Every option cutdata --help names.
got=$(candidates --)
for option in $(cutdata=$bin_dir/cutdata; $cutdata --help | grep -o -- '--[a-z-]*' | sort -u); do
  [[ $got == *" $option "* ]] || { print -r "FAIL: completing 'cutdata --' gives '$got' (want $option)"; failed=1 }
done
((count > 0)) || { print "no cases in $cases"; failed=1 }
exit $failed
