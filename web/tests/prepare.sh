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

if [ ! -x build/quillory ] || [ ! -f build/libquillory_game.a ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j 4 --target quillory
fi
# The native game's library, as build/ holds it.
g++ -std=c++20 -O1 -Wall -Wextra -Wpedantic -Werror -Isrc web/tests/record_screen.cpp \
  build/libquillory_game.a -lncursesw -o build-web/record-screen
