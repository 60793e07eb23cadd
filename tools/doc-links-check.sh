#!/usr/bin/env bash
# Checks that every relative link in the Markdown documents under a folder names a file that is
# there: run on the installed documents, it finds a document that links to one left out.
#
# Links are the inline ones, `[text](target)` and `![picture](target)`, and reference
# definitions, `[label]: target`, outside fenced code blocks and code spans. Targets with a
# scheme (https:, mailto:) and those within the same document (#part) are not files and are
# skipped; a target's #part and ?query are dropped, %20 is a blank.
#
# Usage: tools/doc-links-check.sh FOLDER
# Prints each broken link as "FILE: TARGET", then "N links in M documents: all resolve" or
# "N links in M documents: K broken"; exits 1 when a link is broken or no document is found.
set -uo pipefail
folder=${1:?usage: $0 FOLDER}

# The link targets of one Markdown file, one a line.
targets() {
  awk '/^ *(```|~~~)/ { fence = !fence; next } !fence' "$1" | sed 's/`[^`]*`//g' >"$text"
  grep -oE '\]\([^)]+\)' "$text" | sed -E 's/^\]\(//; s/\)$//; s/[[:space:]]+"[^"]*"$//'
  grep -oE '^ {0,3}\[[^]]+\]:[[:space:]]*[^[:space:]]+' "$text" | sed -E 's/^[^]]*\]:[[:space:]]*//'
}

text=$(mktemp)
trap 'rm -f "$text"' EXIT
links=0
documents=0
broken=0
while IFS= read -r -d '' doc; do
  documents=$((documents + 1))
  while IFS= read -r target; do
    target=${target#<}
    target=${target%>}
    case "$target" in
      '' | '#'* | [a-zA-Z]*:*) continue ;;
    esac
    links=$((links + 1))
    path=${target%%#*}
    path=${path%%\?*}
    path=${path//%20/ }
    case "$path" in
      /*) resolved=$folder$path ;;
      *) resolved=$(dirname "$doc")/$path ;;
    esac
    if [ ! -e "$resolved" ]; then
      broken=$((broken + 1))
      echo "${doc#"$folder"/}: $target"
    fi
  done < <(targets "$doc")
done < <(find "$folder" -name '*.md' -type f -print0 | sort -z)

if [ $documents -eq 0 ]; then
  echo "no Markdown document under $folder"
  exit 1
fi
if [ $broken -eq 0 ]; then
  echo "$links links in $documents documents: all resolve"
else
  echo "$links links in $documents documents: $broken broken"
  exit 1
fi
