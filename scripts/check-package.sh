#!/usr/bin/env bash
# Checks a Debian package of the game: its control fields and contents, the program run
# from the package unpacked into a scratch root, and lintian (an error fails the check;
# warnings and notes are shown).
# Usage: scripts/check-package.sh PACKAGE.deb SCRATCH-ROOT
# SCRATCH-ROOT is emptied first. Run by scripts/test.sh on the package it builds.
set -euo pipefail
deb=$1
scratch=$2
cd "$(dirname "$0")/.."
failures=0
fail() {
  echo "package: $*" >&2
  failures=$((failures + 1))
}

field() { dpkg-deb --field "$deb" "$1"; }
version=$(field Version)
[ "$(field Package)" = quillory ] || fail "Package is '$(field Package)'"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)', not games"
# The maintainer is the project, not a person.
[[ "$(field Maintainer)" =~ ^Quillory\ developers\ \<[^@\>]+@[^\>]+\>$ ]] \
  || fail "Maintainer is '$(field Maintainer)'"
# The libraries come from dpkg-shlibdeps, which names the package of each one linked.
for library in libncursesw6 libtinfo6 libc6 libstdc++6; do
  [[ ", $(field Depends)," == *", $library "* ]] || fail "Depends lacks $library: $(field Depends)"
done

# ---- contents: the expected files, owned by root, and nothing else
contents=$(dpkg-deb --contents "$deb")
expect() {  # MODE PATH
  grep -qE "^$1 root/root +[0-9]+ [0-9-]+ [0-9:]+ \./$2\$" <<<"$contents" \
    || fail "no $2 with mode $1 owned by root"
}
expect -rwxr-xr-x usr/games/quillory
expect -rw-r--r-- usr/share/man/man6/quillory.6.gz
expect -rw-r--r-- usr/share/doc/quillory/copyright
expect -rw-r--r-- usr/share/doc/quillory/changelog.gz
expect -rw-r--r-- usr/share/doc/quillory/README.md
for page in docs/*.md; do
  expect -rw-r--r-- "usr/share/doc/quillory/$(basename "$page")"
done
allowed='^\./(|usr/|usr/games/|usr/games/quillory|usr/share/|usr/share/man/|usr/share/man/man6/'
allowed+='|usr/share/man/man6/quillory\.6\.gz|usr/share/doc/|usr/share/doc/quillory/'
allowed+='|usr/share/doc/quillory/[^/]+)$'
others=$(awk '{print $6}' <<<"$contents" | grep -vE "$allowed" || true)
[ -z "$others" ] || fail "unexpected entries: $others"
if grep -vqE '^[-d][rwx-]{9} root/root ' <<<"$contents"; then
  fail "entries not owned by root, or neither files nor directories:
$(grep -vE '^[-d][rwx-]{9} root/root ' <<<"$contents")"
fi

# ---- the program and its files, unpacked into the scratch root
rm -rf "$scratch"
mkdir -p "$scratch"
dpkg-deb -x "$deb" "$scratch"
program=$scratch/usr/games/quillory
out=$("$program" --version) || fail "--version failed"
[ "$out" = "quillory $version" ] || fail "--version printed '$out', not 'quillory $version'"
out=$("$program" --help) || fail "--help failed"
[[ "$out" == Usage:\ quillory* ]] || fail "--help printed '$out'"
if readelf -S "$program" | grep -qE '\.(symtab|debug_[a-z]+)'; then
  fail "the program is not stripped"
fi
cmp -s "$scratch/usr/share/doc/quillory/copyright" LICENSE || fail "copyright is not LICENSE"
zcat "$scratch/usr/share/doc/quillory/changelog.gz" | head -1 | grep -q "^quillory ($version) " \
  || fail "the changelog does not begin with version $version"
page=$scratch/usr/share/man/man6/quillory.6.gz
zcat "$page" | cmp -s - docs/quillory.6 || fail "the manual page is not docs/quillory.6"
warnings=$(MANWIDTH=80 MANPAGER=cat PAGER=cat man --warnings -l "$page" 2>&1 >/dev/null || true)
[ -z "$warnings" ] || fail "man: $warnings"

# ---- lintian: errors fail, the rest is shown
lintian_out=$(dirname "$deb")/lintian.txt
status=0
lintian --pedantic --display-info --fail-on error "$deb" >"$lintian_out" 2>&1 || status=$?
tags=$(grep -v 'running with root privileges' "$lintian_out" || true)
echo "lintian: ${tags:-no tags}"
[ $status -eq 0 ] || fail "lintian reports errors (status $status)"

if [ $failures -gt 0 ]; then
  echo "$failures package checks failed" >&2
  exit 1
fi
echo "package checks passed: $(wc -l <<<"$contents") entries, Depends: $(field Depends)"
