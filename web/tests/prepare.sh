#!/usr/bin/env bash
# What the page's tests and measurements need besides the site: Debian's Chromium, the
# pinned npm packages (npm ci, into build-web/node/, so that the source tree stays as it
# is), the native game in build/ and the native screen tool build-web/record-screen.
# Usage: web/tests/prepare.sh   (from anywhere; scripts/test.sh and scripts/measure-web.sh
# call it after scripts/build-web.sh)
set -euo pipefail
cd "$(dirname "$0")/../.."

scripts/deps.sh chromium g++ cmake libncurses-dev
# npm comes with Debian's nodejs as a package of its own; a node from elsewhere brings
# its own npm.
command -v npm >/dev/null || scripts/deps.sh npm

mkdir -p build-web/node
if ! cmp -s web/package-lock.json build-web/node/package-lock.json ||
   [ ! -d build-web/node/node_modules/puppeteer-core ]; then
  cp web/package.json web/package-lock.json build-web/node/
  (cd build-web/node && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi

if [ ! -x build/quillory ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j 4 --target quillory
fi
# Linked with the native game's static libraries as build/ holds them (one library, or
# one per folder of src/: taken as a group, in any order).
mapfile -t libraries < <(find build -name '*.a' -not -path '*/_deps/*' | sort)
[ ${#libraries[@]} -gt 0 ] || { echo "no static library of the game in build/" >&2; exit 1; }
g++ -std=c++20 -O1 -Wall -Wextra -Wpedantic -Werror -Isrc web/tests/record_screen.cpp \
  -Wl,--start-group "${libraries[@]}" -Wl,--end-group -lncursesw -o build-web/record-screen
