#!/usr/bin/env bash
# Makes sure the Debian packages a build needs are present. As root it installs what is
# missing with apt-get; otherwise it prints the command to run.
# Usage: scripts/deps.sh [--server] [extra-package ...]
#   with no arguments: what the game alone needs to build (scripts/play.sh);
#   --server: and what the board's server (quillory-server) needs (SQLite, libpq);
#   scripts/test.sh adds the packages of its tests, measure-performance.sh its own.
set -euo pipefail

packages=(g++ cmake make pkg-config libncurses-dev libcpp-httplib-dev libssl-dev nlohmann-json3-dev)
# The board's server needs SQLite besides, and libpq for PostgreSQL.
if [ "${1:-}" = "--server" ]; then
  shift
  packages+=(libsqlite3-dev libpq-dev)
fi
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Another apt or dpkg at work (an unattended upgrade, a second test run) holds the lock:
  # wait for it, up to QUILLORY_APT_LOCK_WAIT seconds (10 minutes), rather than fail.
  wait_for_lock=(-o "DPkg::Lock::Timeout=${QUILLORY_APT_LOCK_WAIT:-600}")
  apt-get "${wait_for_lock[@]}" update -qq || true
  apt-get "${wait_for_lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
