#!/usr/bin/env bash
# check --format sarif as Microsoft's SARIF multitool judges it: its validate command runs the
# schema and its own rules on logs check writes (clean, with errors, with warnings only, with a
# result that has no place in a text) and must report no error and no warning.
# The tool comes from npm at the version package-lock.json pins, installed beside the test
# programs (node_modules is never committed). Skipped (77) where node or npm is not installed.
# Usage: multitool_validate.sh COMPATTATORE PACKAGE_FOLDER WORK_FOLDER
set -u
exe=$1
package=$2
work=$3
if ! command -v node > /dev/null || ! command -v npm > /dev/null; then
  echo "SKIP: node and npm are needed to run Microsoft's SARIF multitool"
  exit 77
fi
mkdir -p "$work"
tool_dir=$work/tool
mkdir -p "$tool_dir"
# npm ci again only when the lock file changed.
if ! cmp -s "$package/package-lock.json" "$tool_dir/package-lock.json" ||
  [ ! -d "$tool_dir/node_modules" ]; then
  cp "$package/package.json" "$package/package-lock.json" "$tool_dir/"
  (cd "$tool_dir" && npm ci --no-audit --no-fund --loglevel=error) || {
    echo "FAIL: npm ci of the SARIF multitool"
    exit 1
  }
fi
multitool=$tool_dir/node_modules/.bin/sarif-multitool
# The tool needs no culture data; without this it wants libicu.
export DOTNET_SYSTEM_GLOBALIZATION_INVARIANT=1 DOTNET_CLI_TELEMETRY_OPTOUT=1

line=Torino_Piacenza_linea.txt
train=Torino_Piacenza_2063-.txt
fresh() {
  rm -rf "$work/$1"
  mkdir -p "$work/$1"
  "$exe" sources -o "$work/$1" > /dev/null
  echo "$work/$1"
}
edit() {  # FILE OLD NEW
  python3 -c 'import sys; p = sys.argv[1]; t = open(p, "rb").read()
o = sys.argv[2].encode(); assert o in t, o; open(p, "wb").write(t.replace(o, sys.argv[3].encode(), 1))' "$@"
}

failures=0
validate() {  # NAME FOLDER [check arguments]
  local name=$1 folder=$2
  shift 2
  (cd "$folder" && "$exe" check "$@" --format sarif > "$work/$name.sarif")
  rm -f "$work/$name.result.sarif"
  "$multitool" validate "$work/$name.sarif" --output "$work/$name.result.sarif" \
    > "$work/$name.log" 2>&1
  # The findings, one "level rule: message" a line; notes are advice, not faults.
  local found
  found=$(python3 -c 'import json, sys
log = json.load(open(sys.argv[1]))
for run in log["runs"]:
    for r in run.get("results", []):
        if r.get("level", "warning") in ("error", "warning"):
            print(r.get("level", "warning"), r.get("ruleId"), r["message"].get("text", r["message"].get("id")))
' "$work/$name.result.sarif" 2>&1)
  if [ -n "$found" ] || [ ! -s "$work/$name.result.sarif" ]; then
    echo "FAIL $name:"
    echo "${found:-no result log; see $work/$name.log}"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

validate clean "$(fresh clean)" "$line" "$train"
f=$(fresh errors)
edit "$f/$train" "stazione,   90800," "stazione,   90820,"
validate errors "$f" "$line" "$train"
f=$(fresh warnings)
edit "$f/$train" "stazione,   90800," "stazine,   90800,"
validate warnings "$f" "$line" "$train"
f=$(fresh no_region)
python3 -c 'import re, sys; p = sys.argv[1]; t = open(p, "rb").read()
open(p, "wb").write(re.sub(rb"(?m)^pendenza,.*\r?\n", b"", t))' "$f/$line"
validate no_region "$f" "$line" "$train"
validate swapped "$(fresh swapped)" "$train" "$line" --line Torino_Piacenza --train 2063
exit $((failures > 0))
