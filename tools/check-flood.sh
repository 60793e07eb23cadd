#!/usr/bin/env bash
# The cost of a flood of problems: check (text, --json, --format sarif) on a 2 MB line
# description of a million keywords that name no record, and the text report of a line 20 MB
# long. Prints wall and CPU time, peak RSS and the bytes printed of each (GNU time).
# Usage: tools/check-flood.sh [path/to/compattatore]
set -euo pipefail
exe=$(realpath "${1:-build/default/compattatore}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head='[generale]\r\nlunghezza percorso,    3000\r\n[pendenze]\r\npendenza, 0, 1\r\n'
train='[generale]\r\nnumero vetture, 8\r\n[stazioni]\r\naderenza, 0, 75\r\nvelocita, 0, 30\r\n'
train+='stazione, 0, 8, 700, 1, 1, 1, 4,1,0, 2,1,1, 1, 11,48, 0, ORIGINE\r\n[fine]\r\n'
mkdir "$work/many" "$work/long"
# (yes and the zero source end by SIGPIPE once head has enough: no failure.)
{ printf "$head"; yes x | head -n 1000000 || true; printf '[fine]\r\n'; } > "$work/many/M_linea.txt"
{ printf "$head"; head -c 20000000 /dev/zero | tr '\0' x || true; printf '\r\n[fine]\r\n'; } \
  > "$work/long/M_linea.txt"
for d in many long; do printf "$train" > "$work/$d/M_1-.txt"; done

measure() {  # NAME FOLDER [check options]
  local name=$1 dir=$2
  shift 2
  (cd "$dir" && /usr/bin/time -f '%e %U %M' -o "$work/time" "$exe" check M_linea.txt M_1-.txt \
    "$@" > "$work/out" 2> "$work/err") || true
  read -r wall cpu rss < "$work/time"
  printf '%-34s %6.2f s wall %6.2f s CPU %8d KB peak RSS %10d bytes printed\n' "$name" "$wall" \
    "$cpu" "$rss" $(($(stat -c %s "$work/out") + $(stat -c %s "$work/err")))
}
measure "1M problems: text" "$work/many"
measure "1M problems: --json" "$work/many" --json
measure "1M problems: --format sarif" "$work/many" --format sarif
measure "20 MB line: text" "$work/long"
