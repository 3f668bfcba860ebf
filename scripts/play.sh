#!/usr/bin/env bash
# Builds the game and starts it. Arguments are passed on to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target quillory -j "$(nproc)"
exec build/quillory "$@"
