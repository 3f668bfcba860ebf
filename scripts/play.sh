#!/usr/bin/env bash
# Builds the game and starts it. Arguments are passed on to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLORY_TESTS=OFF >/dev/null
cmake --build build --target quillory -j "$(nproc)"
exec build/quillory "$@"
