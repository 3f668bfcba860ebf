#!/usr/bin/env bash
# Checks the Debian packages: the game's (quillory) and the board's server's
# (quillory-server). For each: its control fields and contents, and lintian (an error fails
# the check; warnings and notes are shown). The game's program and the server are run from
# the packages unpacked into a scratch root; the server's systemd unit is verified by
# systemd-analyze and its command, run as an unprivileged user, answers /health
# (tests/server/service_unit_test.py).
# Usage: scripts/check-package.sh GAME.deb SERVER.deb SCRATCH-ROOT
# SCRATCH-ROOT is emptied first. Run by scripts/test.sh on the packages it builds.
set -euo pipefail
game_deb=$1
server_deb=$2
scratch=$3
cd "$(dirname "$0")/.."
failures=0
fail() {
  echo "package: $*" >&2
  failures=$((failures + 1))
}

deb=$game_deb
field() { dpkg-deb --field "$deb" "$1"; }
# The fields both packages share, and their libraries (from dpkg-shlibdeps, which names
# the package of each one linked).
check_fields() {  # PACKAGE SECTION LIBRARY...
  [ "$(field Package)" = "$1" ] || fail "Package is '$(field Package)', not $1"
  [ "$(field Section)" = "$2" ] || fail "$1: Section is '$(field Section)', not $2"
  [ "$(field Version)" = "$version" ] || fail "$1: Version is '$(field Version)'"
  [ "$(field Source)" = quillory ] || fail "$1: Source is '$(field Source)'"
  # The maintainer is the project, not a person.
  [[ "$(field Maintainer)" =~ ^Quillory\ developers\ \<[^@\>]+@[^\>]+\>$ ]] \
    || fail "$1: Maintainer is '$(field Maintainer)'"
  shift 2
  for library in "$@"; do
    [[ ", $(field Depends)," == *", $library "* ]] \
      || fail "$(field Package): Depends lacks $library: $(field Depends)"
  done
}
# The package's entries: the expected files, owned by root, and nothing else.
contents=""
expect() {  # MODE PATH
  grep -qE "^$1 root/root +[0-9]+ [0-9-]+ [0-9:]+ \./$2\$" <<<"$contents" \
    || fail "$(field Package): no $2 with mode $1 owned by root"
}
only() {  # ALLOWED-REGEX
  local others
  others=$(awk '{print $6}' <<<"$contents" | grep -vE "$1" || true)
  [ -z "$others" ] || fail "$(field Package): unexpected entries: $others"
  if grep -vqE '^[-d][rwx-]{9} root/root ' <<<"$contents"; then
    fail "$(field Package): entries not owned by root, or neither files nor directories:
$(grep -vE '^[-d][rwx-]{9} root/root ' <<<"$contents")"
  fi
}
# The documentation every package carries, and its manual page.
check_docs() {  # PACKAGE MAN-PAGE-IN-PACKAGE SOURCE-PAGE
  cmp -s "$scratch/usr/share/doc/$1/copyright" LICENSE || fail "$1: copyright is not LICENSE"
  zcat "$scratch/usr/share/doc/$1/changelog.gz" | head -1 | grep -q "^quillory ($version) " \
    || fail "$1: the changelog does not begin with version $version"
  zcat "$scratch/$2" | cmp -s - "$3" || fail "$1: the manual page is not $3"
  local warnings
  warnings=$(MANWIDTH=80 MANPAGER=cat PAGER=cat man --warnings -l "$scratch/$2" 2>&1 >/dev/null \
    || true)
  [ -z "$warnings" ] || fail "$1: man: $warnings"
}
stripped() {  # PROGRAM
  if readelf -S "$1" | grep -qE '\.(symtab|debug_[a-z]+)'; then
    fail "$1 is not stripped"
  fi
}
lintian_tags=()
check_lintian() {
  local out status=0 tags
  out=$(dirname "$deb")/lintian-$(field Package).txt
  lintian --pedantic --display-info --fail-on error "$deb" >"$out" 2>&1 || status=$?
  tags=$(grep -v 'running with root privileges' "$out" || true)
  echo "lintian $(field Package): ${tags:-no tags}"
  [ $status -eq 0 ] || fail "$(field Package): lintian reports errors (status $status)"
}

rm -rf "$scratch"
mkdir -p "$scratch"

# ---- the game: quillory
deb=$game_deb
version=$(field Version)
check_fields quillory games libncursesw6 libtinfo6 libc6 libstdc++6
contents=$(dpkg-deb --contents "$deb")
game_entries=$(wc -l <<<"$contents")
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
only "$allowed"
dpkg-deb -x "$deb" "$scratch"
program=$scratch/usr/games/quillory
out=$("$program" --version) || fail "--version failed"
[ "$out" = "quillory $version" ] || fail "--version printed '$out', not 'quillory $version'"
out=$("$program" --help) || fail "--help failed"
[[ "$out" == Usage:\ quillory* ]] || fail "--help printed '$out'"
stripped "$program"
check_docs quillory usr/share/man/man6/quillory.6.gz docs/quillory.6
check_lintian

# ---- the board's server: quillory-server
deb=$server_deb
check_fields quillory-server net libsqlite3-0 libssl3 libc6 libstdc++6
[[ "$(field Depends)" != *ncurses* ]] || fail "quillory-server depends on ncurses"
contents=$(dpkg-deb --contents "$deb")
server_entries=$(wc -l <<<"$contents")
expect -rwxr-xr-x usr/sbin/quillory-server
expect -rw-r--r-- usr/share/man/man8/quillory-server.8.gz
expect -rw-r--r-- lib/systemd/system/quillory-server.service
expect -rw-r--r-- usr/share/lintian/overrides/quillory-server
expect -rw-r--r-- usr/share/doc/quillory-server/copyright
expect -rw-r--r-- usr/share/doc/quillory-server/changelog.gz
expect -rw-r--r-- usr/share/doc/quillory-server/server.md
allowed='^\./(|lib/|lib/systemd/|lib/systemd/system/|lib/systemd/system/quillory-server\.service'
allowed+='|usr/|usr/sbin/|usr/sbin/quillory-server|usr/share/|usr/share/man/|usr/share/man/man8/'
allowed+='|usr/share/man/man8/quillory-server\.8\.gz|usr/share/lintian/'
allowed+='|usr/share/lintian/overrides/|usr/share/lintian/overrides/quillory-server'
allowed+='|usr/share/doc/|usr/share/doc/quillory-server/|usr/share/doc/quillory-server/[^/]+)$'
only "$allowed"
dpkg-deb -x "$deb" "$scratch"
server=$scratch/usr/sbin/quillory-server
out=$("$server" --help) || fail "quillory-server --help failed"
[[ "$out" == Usage:\ quillory-server* ]] || fail "quillory-server --help printed '$out'"
stripped "$server"
cmp -s "$scratch/lib/systemd/system/quillory-server.service" packaging/quillory-server.service \
  || fail "the unit is not packaging/quillory-server.service"
check_docs quillory-server usr/share/man/man8/quillory-server.8.gz docs/quillory-server.8
# The unit: systemd-analyze verify, and its command as an unprivileged user answers /health.
python3 tests/server/service_unit_test.py "$scratch/lib/systemd/system/quillory-server.service" \
  "$server" "$scratch/usr/share/man/man8/quillory-server.8.gz" \
  || fail "the service's unit or its command failed (above)"
check_lintian

if [ $failures -gt 0 ]; then
  echo "$failures package checks failed" >&2
  exit 1
fi
echo "package checks passed: quillory $game_entries entries, quillory-server $server_entries entries"
