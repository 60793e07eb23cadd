#!/usr/bin/env bash
# The bash completion as bash runs it: commands and options from the program's help, and file
# names offered whole, blanks and all. Usage: bash_completion.sh COMPLETION_FILE PROGRAM
set -u
completion=$(realpath "$1")
program=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch "my line_linea.txt" "my line_7-.txt" "other.txt"

failures=0
# What _compattatore offers for the words given, one reply a line.
offers() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _compattatore
           printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$@" | LC_ALL=C sort
}
expect() {
  local what=$1 want=$2
  shift 2
  local got
  got=$(offers "$@")
  if [ "$got" != "$want" ]; then
    printf 'FAIL %s: offered [%s], wanted [%s]\n' "$what" "$got" "$want"
    failures=$((failures + 1))
  fi
}

expect "a file name with a blank" "my line_linea.txt" "$program" check "my line_l"
expect "two names with blanks" $'my line_7-.txt\nmy line_linea.txt' "$program" check "my"
expect "a plain name" "other.txt" "$program" check "my line_linea.txt" "ot"
expect "a command" "compile" "$program" "co"
expect "an option" "--json" "$program" compile "--j"
[ "$failures" -eq 0 ] && echo "bash completion: all cases offered as wanted"
exit $((failures > 0))
