#!/usr/bin/env bash
# Times the whole default run as a process against two floors that put its six output files into
# a folder: the durable floor writes them as a careful writer replaces files (for each: temporary
# file, write, flush to the disk, rename; then one flush of the folder), the plain floor is cp.
# Both cases: into a fresh empty folder, and over the six files of an earlier run. The run and
# the floors alternate within each round, and each timing starts after a sync, so none pays for
# the flushes of another. Prints the medians, their spread (lowest and highest of the middle
# half) and the ratios.
# Usage: tools/time-run.sh [path/to/compattatore] [rounds] [path/to/durable_floor]
set -euo pipefail
exe=$(realpath "${1:-build/bench/compattatore}")
rounds=${2:-31}
floor=$(realpath "${3:-$(dirname "$exe")/bench/durable_floor}")
[ -x "$floor" ] || { echo "no durable floor program at $floor (build the bench preset)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now_ns() { date +%s%N; }
# Median, and the quartiles as the spread, of nanoseconds on standard input, in ms.
summary() {
  sort -n | awk '{a[NR]=$1} END {
    printf "%.2f ms (middle half %.2f-%.2f)", a[int((NR+1)/2)]/1e6, a[int((NR+3)/4)]/1e6,
           a[int((3*NR+3)/4)]/1e6 }'
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# One run to have the six files to copy.
mkdir "$work/ref" && cp "$exe" "$work/ref/" && (cd "$work/ref" && ./compattatore >/dev/null)
outputs=("$work"/ref/Torino_Piacenza_*)
[ ${#outputs[@]} -eq 6 ] || { echo "expected six output files, found ${#outputs[@]}" >&2; exit 1; }

# time_into KIND FOLDER: the nanoseconds one writer takes to put the six files into FOLDER.
time_into() {
  local t0 t1
  sync
  t0=$(now_ns)
  case $1 in
    run) "$2/compattatore" >/dev/null ;;
    durable) "$floor" "$2" "${outputs[@]}" ;;
    copy) cp "${outputs[@]}" "$2/" ;;
  esac
  t1=$(now_ns)
  echo $((t1 - t0))
}

declare -A times
for i in $(seq "$rounds"); do
  for mode in fresh over; do
    for kind in run durable copy; do
      d="$work/$kind-$mode-$i"; mkdir "$d"
      [ "$kind" = run ] && cp "$exe" "$d/"
      [ "$mode" = over ] && cp "${outputs[@]}" "$d/"
      times[$kind-$mode]+="$(time_into "$kind" "$d") "
      for f in "${outputs[@]}"; do
        cmp -s "$f" "$d/$(basename "$f")" || { echo "$kind wrote other bytes: $f" >&2; exit 1; }
      done
      rm -rf "$d"
    done
  done
done

echo "whole default run against its floors, median of $rounds rounds; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for mode in fresh over; do
  label=$([ "$mode" = fresh ] && echo "into a fresh folder" || echo "over the files of an earlier run")
  echo "$label:"
  for kind in run durable copy; do
    printf '  %-34s %s\n' "$(case $kind in run) echo 'whole default run';; durable) echo 'durable floor (one folder flush)';; copy) echo 'plain copy (cp)';; esac)" \
      "$(tr ' ' '\n' <<<"${times[$kind-$mode]}" | grep . | summary)"
  done
  r=$(tr ' ' '\n' <<<"${times[run-$mode]}" | grep . | median)
  f=$(tr ' ' '\n' <<<"${times[durable-$mode]}" | grep . | median)
  c=$(tr ' ' '\n' <<<"${times[copy-$mode]}" | grep . | median)
  awk -v r="$r" -v f="$f" -v c="$c" 'BEGIN {
    printf "  ratio run/durable floor: %.2f (target: at most 1.2); run/copy: %.2f\n", r / f, r / c }'
done
