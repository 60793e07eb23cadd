#!/usr/bin/env bash
# Drives the language server with Microsoft's vscode-jsonrpc and vscode-languageserver-protocol,
# the packages VS Code's language client is built on (vscode_lsp.cjs), on the scenario's train
# description with one station record broken. The packages are the versions package-lock.json
# pins, installed by `npm ci` into WORK once (again when the lock file changes).
# Usage: vscode_lsp.sh COMPATTATORE WORK
# Exit status 0 when every check passed, 1 otherwise, 77 (skipped) when node is not installed.
set -euo pipefail
exe=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v node >/dev/null; then
  echo "node is not installed (tools/install-deps.sh nodejs npm)" >&2
  exit 77
fi
mkdir -p "$work"
if ! cmp -s "$here/vscode/package-lock.json" "$work/package-lock.json" || [ ! -d "$work/node_modules" ]; then
  command -v npm >/dev/null || { echo "npm is not installed (tools/install-deps.sh npm)" >&2; exit 1; }
  cp "$here/vscode/package.json" "$here/vscode/package-lock.json" "$work/"
  (cd "$work" && npm ci --no-audit --no-fund >/dev/null)
fi
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$exe" sources -o "$folder" >/dev/null
# A station length that is not a multiple of 100 m, on TORINO LINGOTTO's record (line 38).
sed -i 's/^stazione,    4850, 12,  600,/stazione,    4850, 12,  650,/' "$folder/Torino_Piacenza_2063-.txt"
grep -q '^stazione,    4850, 12,  650,' "$folder/Torino_Piacenza_2063-.txt"
# What `check` says of the same text, and the version --version prints: the client must see both.
expected=$("$exe" check "$folder/Torino_Piacenza_linea.txt" "$folder/Torino_Piacenza_2063-.txt" \
  --color=never 2>&1 >/dev/null | sed -n 's/^[^ ]*: error: //p' | head -n 1) || true
version=$("$exe" --version | sed -n 's/^compattatore //p')
NODE_PATH="$work/node_modules" timeout 90 node "$here/vscode_lsp.cjs" "$exe" "$folder" "$expected" "$version"
