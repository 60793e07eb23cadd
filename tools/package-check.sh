#!/usr/bin/env bash
# Checks the Debian package: builds it with CPack, looks at its fields and files, checks it with
# lintian --pedantic (no error, warning or pedantic tag), builds it a second time and compares
# the bytes, renders its manual page, follows every link of its documents, installs it and runs
# the installed program.
#
# With CI=true and as root it installs the package with apt-get, as a user would on a fresh
# machine, and removes it at the end; otherwise it unpacks it with dpkg-deb -x into a temporary
# folder and runs the copy there. Then: --version, the default scenario from a copy of the
# installed program in a fresh folder (the default run writes beside its executable, and /usr/bin
# is no place for a user's files) compared byte for byte with the build's own run, sources and
# compile from the installed program, check when the build has it, and the bash completion.
# Installed by apt-get, the program is also run from /usr/bin, as root and as nobody: it must
# refuse with one line and status 3 and leave /usr/bin as it was.
#
# Usage: tools/package-check.sh
# Ends with "PASS: N passed, N failed" or "FAIL: ..." and exits non-zero on any failure.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
# CPack reads the libraries the program needs with dpkg-shlibdeps and finds the programs with
# file; help2man writes the manual page and man renders it; zsh runs the zsh completion.
deps=(dpkg-dev file help2man man-db lintian zsh)
tools/install-deps.sh "${deps[@]}" || { echo "FAIL: cannot install ${deps[*]}"; exit 1; }

started=$SECONDS
work=$(mktemp -d /tmp/package-check.XXXXXX)
installed_by_apt=
cleanup() {
  if [ -n "$installed_by_apt" ]; then apt-get remove -y -qq compattatore >/dev/null 2>&1; fi
  rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "PASS $1"; }
fail() { failed=$((failed + 1)); echo "FAIL $1"; }
show_log() { sed 's/^/    | /' "$1"; }
elapsed() { echo "$((SECONDS - started)) s"; }
finish() {
  echo "== total time $(elapsed)"
  if [ $failed -eq 0 ]; then echo "PASS: $passed passed, $failed failed"
  else echo "FAIL: $passed passed, $failed failed"; fi
  [ $failed -eq 0 ]
  exit
}
# check NAME COMMAND...: one check that passes when the command succeeds.
check() {
  local name=$1; shift
  if "$@" >"$work/check.log" 2>&1; then pass "$name"; else fail "$name"; show_log "$work/check.log"; fi
}

# --- the package -------------------------------------------------------------------------------
echo "== building the program and its package"
build=$root/build/default
# pack: builds what the package holds and packs it.
pack() {
  rm -rf "$build/packages"
  cmake --build --preset default --target package_files -j2 >>"$work/build.log" 2>&1 &&
    (cd "$build" && cpack -G DEB >>"$work/build.log" 2>&1)
}
if cmake --preset default >"$work/build.log" 2>&1 && pack; then
  pass "package built ($(elapsed))"
else
  fail "package"; show_log "$work/build.log"; finish
fi
deb=$work/$(basename "$build"/packages/compattatore_*.deb)
mv "$build"/packages/compattatore_*.deb "$deb"
version=$("$build/compattatore" --version | cut -d' ' -f2)

# The times the files of a package carry, each once, in UTC.
file_times() { dpkg-deb --fsys-tarfile "$1" | TZ=UTC0 tar -tv --full-time | awk '{print $4, $5}' | sort -u; }
commit_time=$(TZ=UTC0 date -d "@${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}" '+%F %T')

# The second build writes the program, the manual page and the changelog anew, a second later:
# every file the package holds then has another time on disk, and the bytes must not change.
sleep 1
rm -f "$build/compattatore" "$build"/packaging/*.gz
if pack; then
  second=$(ls "$build"/packages/compattatore_*.deb)
  echo "   sha256 $(sha256sum <"$deb" | cut -d' ' -f1) first build"
  echo "   sha256 $(sha256sum <"$second" | cut -d' ' -f1) second build"
  check "a second build of the package is byte for byte the first" cmp "$deb" "$second"
  check "every file of the package carries the last commit's time ($commit_time)" \
    test "$(file_times "$deb")" = "$commit_time"
else
  fail "second package build"; show_log "$work/build.log"
fi
# The zip of the Windows build comes from CPack's archive generator too: the same files packed
# twice into a zip must also be the same bytes.
if (cd "$build" && cpack -G ZIP -B "$work/zip1" >>"$work/build.log" 2>&1 && sleep 1 &&
    cpack -G ZIP -B "$work/zip2" >>"$work/build.log" 2>&1); then
  check "CPack's zip of the same files twice is byte for byte the same" \
    cmp "$(ls "$work"/zip1/*.zip)" "$(ls "$work"/zip2/*.zip)"
else
  fail "CPack's zip"; show_log "$work/build.log"
fi

field() { dpkg-deb -f "$deb" "$1"; }
check "package name, version $version and architecture" \
  test "$(field Package) $(field Version) $(field Architecture)" = "compattatore $version $(dpkg --print-architecture)"
check "package depends on the C and C++ runtimes it was linked with" \
  bash -c "dpkg-deb -f '$deb' Depends | grep -q 'libc6' && dpkg-deb -f '$deb' Depends | grep -q 'libstdc++6'"
# The changelog is the one Debian reads the package's history from; its newest entry must be
# this version, signed by the package's maintainer.
changelog=$root/packaging/debian/changelog
check "the changelog's newest entry is version $version" \
  test "$(dpkg-parsechangelog -l "$changelog" -S Version)" = "$version"
check "the changelog is signed by the package's maintainer" \
  test "$(dpkg-parsechangelog -l "$changelog" -S Maintainer)" = "$(field Maintainer)"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||' >"$work/contents"
doc=usr/share/doc/compattatore
for f in usr/bin/compattatore usr/share/man/man1/compattatore.1.gz \
         $doc/README.md $doc/copyright $doc/changelog.gz \
         $doc/docs/authors.md $doc/docs/editors.md $doc/docs/format.md \
         usr/share/bash-completion/completions/compattatore \
         usr/share/zsh/vendor-completions/_compattatore; do
  check "package holds /$f" grep -qx "$f" "$work/contents"
done
echo "   package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# lintian: no error, no warning, no pedantic tag; its informational tags are shown, not
# counted.
lintian --pedantic --display-info "$deb" >"$work/lintian.log" 2>&1
lintian_status=$?
sed -n 's/^I: /   lintian note: /p' "$work/lintian.log"
check "lintian --pedantic: no error, warning or pedantic tag" \
  bash -c "[ $lintian_status -eq 0 ] && ! grep -E '^[EWP]: ' '$work/lintian.log'"

# --- the manual page and the documents, as the package holds them --------------------------------
unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked"
page=$unpacked/usr/share/man/man1/compattatore.1.gz
MANWIDTH=100 man --warnings -l "$page" >"$work/man.txt" 2>"$work/man-warnings.txt"
check "man renders the manual page without a warning" \
  bash -c "[ -s '$work/man.txt' ] && [ ! -s '$work/man-warnings.txt' ]"
check "the manual page names the program and its version" \
  bash -c "grep -q '^ *compattatore - ' '$work/man.txt' && grep -q 'compattatore $version' '$work/man.txt'"
# Every command the program's own help lists is an entry of the page.
commands=$("$unpacked/usr/bin/compattatore" --help | awk '/^Subcommands:/ { s = 1; next } s && /^  [a-z]/ { print $1 }')
check "the program's help lists its commands" test -n "$commands"
for c in $commands; do
  check "the manual page lists the command $c" grep -qE "^ {7}$c( |\$)" "$work/man.txt"
done
check "every relative link in the installed documents resolves to an installed file" \
  tools/doc-links-check.sh "$unpacked/$doc"
# The link check itself finds a link to a document that is not there.
mkdir -p "$work/broken-link"
printf '[the format](docs/format.md)\n' >"$work/broken-link/README.md"
check "the link check finds a broken link" bash -c "! tools/doc-links-check.sh '$work/broken-link'"

# --- installing --------------------------------------------------------------------------------
if [ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ]; then
  echo "== installing with apt-get"
  if DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$work/install.log" 2>&1; then
    installed_by_apt=yes
    prefix=
    pass "apt-get install ./$(basename "$deb")"
  else
    fail "apt-get install"; show_log "$work/install.log"; finish
  fi
else
  echo "== unpacking with dpkg-deb -x (not root in CI: nothing is installed on this machine)"
  prefix=$work/installed
  check "dpkg-deb -x" dpkg-deb -x "$deb" "$prefix"
fi
program=$prefix/usr/bin/compattatore

check "installed program prints its version" test "$("$program" --version)" = "compattatore $version"

# --- the installed program's default run where it stands -----------------------------------------
# From /usr/bin the default run would write its six files there (root may): it refuses, with one
# line, status 3, and nothing written, whoever runs it and from wherever.
refusal() {
  local who=$1; shift
  local cwd=$work/cwd-$who
  mkdir -m 777 "$cwd"
  local before after status
  before=$(ls -A /usr/bin | sha256sum)
  (cd "$cwd" && "$@" /usr/bin/compattatore >"$work/refusal.out" 2>"$work/refusal.err")
  status=$?
  after=$(ls -A /usr/bin | sha256sum)
  echo "   as $who: status $status, stderr: $(cat "$work/refusal.err")"
  check "as $who from /usr/bin: status 3" test "$status" -eq 3
  check "as $who from /usr/bin: one line on stderr saying to copy the program, nothing on stdout" \
    bash -c "[ \$(wc -l <'$work/refusal.err') -eq 1 ] && [ ! -s '$work/refusal.out' ] &&
             grep -q '^compattatore: /usr/bin holds .*copy the program.* give .* a folder' '$work/refusal.err'"
  check "as $who from /usr/bin: /usr/bin and the working folder are left as they were" \
    bash -c "[ '$before' = '$after' ] && [ -z \"\$(ls -A '$cwd')\" ]"
}
if [ -n "$installed_by_apt" ]; then
  chmod 755 "$work"
  refusal root
  refusal nobody setpriv --reuid=nobody --regid=nogroup --clear-groups
  # Some systems' dpkg leaves manual pages out (path-exclude), as slim containers do.
  if [ -e /usr/share/man/man1/compattatore.1.gz ]; then
    check "man compattatore finds the installed page" \
      test "$(man -w compattatore)" = /usr/share/man/man1/compattatore.1.gz
  else
    echo "SKIP man compattatore: this system's dpkg does not install manual pages"
  fi
else
  echo "SKIP the default run from /usr/bin: the package is installed only with CI=true as root"
fi

# --- the default scenario from a copy of the installed program -----------------------------------
outputs=(Torino_Piacenza_2063_note.txt Torino_Piacenza_2063_rallentamenti.txt
         Torino_Piacenza_2063_scheda_treno.txt Torino_Piacenza_linea.dat Torino_Piacenza_2063.sim
         Torino_Piacenza_2063.dat)
mkdir -p "$work/from-package" "$work/from-build"
cp "$program" "$work/from-package/"
cp "$build/compattatore" "$work/from-build/"
(cd "$work/from-package" && timeout 300 ./compattatore >"$work/run-package.log" 2>&1)
status=$?
(cd "$work/from-build" && timeout 300 ./compattatore >"$work/run-build.log" 2>&1)
if [ $status -eq 0 ]; then pass "default run of the installed program ended with status 0 ($(elapsed))"
else fail "default run of the installed program ended with status $status"; show_log "$work/run-package.log"; fi
for f in "${outputs[@]}"; do
  check "$f identical to the build's run" cmp "$work/from-package/$f" "$work/from-build/$f"
done
check "the installed program's run left no other file" \
  test "$(cd "$work/from-package" && ls -A | LC_ALL=C sort | tr '\n' ' ')" = \
       "$(printf '%s\n' compattatore "${outputs[@]}" | LC_ALL=C sort | tr '\n' ' ')"

# --- the author's commands from the installed program --------------------------------------------
mkdir -p "$work/author"
check "sources from the installed program" "$program" sources -o "$work/author"
check "compile from the installed program" "$program" compile \
  "$work/author/Torino_Piacenza_linea.txt" "$work/author/Torino_Piacenza_2063-.txt" \
  --line Torino_Piacenza --train 2063 -o "$work/author"
check "compiled files identical to the default run's" bash -c "
  for f in Torino_Piacenza_linea.dat Torino_Piacenza_2063.sim Torino_Piacenza_2063.dat; do
    cmp '$work/author/'\$f '$work/from-build/'\$f || exit 1
  done"
if "$program" check --help >/dev/null 2>&1; then
  check "check from the installed program" "$program" check \
    "$work/author/Torino_Piacenza_linea.txt" "$work/author/Torino_Piacenza_2063-.txt"
else
  echo "SKIP check: the build has no 'check' command"
fi

# --- completion ----------------------------------------------------------------------------------
# What bash offers after "compattatore co" and "compattatore compile --j", with the installed
# program first on the path.
completion=$prefix/usr/share/bash-completion/completions/compattatore
complete_words() {
  PATH="$prefix/usr/bin:$PATH" bash -c '
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _compattatore
    printf "%s\n" "${COMPREPLY[@]}"' completion "$completion" "$@"
}
check "bash completes the commands" bash -c '[ "$1" = compile ]' _ "$(complete_words compattatore co)"
check "bash completes a command's options" bash -c '[ "$1" = --json ]' _ \
  "$(complete_words compattatore compile --j)"

# The zsh completion, with zsh's completion functions standing in as ones that print what they
# were given (zsh offers only what matches the typed prefix).
zsh_words() {
  PATH="$prefix/usr/bin:$PATH" zsh -c '
    _describe() { print -l -- "${(@P)2}"; }
    _arguments() { :; }
    compadd() { shift; print -l -- "$@"; }
    _files() { print FILES; }
    file=$1; shift; words=("$@"); CURRENT=$#; PREFIX=${words[-1]}
    source "$file"' zsh "$prefix/usr/share/zsh/vendor-completions/_compattatore" "$@" | tr '\n' ' '
}
# Every command of the program, in whatever order its help lists them.
check "zsh offers the commands" bash -c 'for c in compile check sources inspect plot view lsp; do
    [[ " $1 " == *" $c "* ]] || exit 1; done' _ "$(zsh_words compattatore co)"
check "zsh offers a command's options" bash -c '[[ " $1" == *" --json "* && " $1" == *" --line "* ]]' _ \
  "$(zsh_words compattatore compile --j)"
check "zsh offers files for the arguments" test "$(zsh_words compattatore compile T)" = "FILES "

if [ -n "$installed_by_apt" ]; then
  check "apt-get remove compattatore" apt-get remove -y -qq compattatore
  installed_by_apt=
  check "removal takes the program away" test ! -e /usr/bin/compattatore
fi
finish
