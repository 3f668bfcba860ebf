#!/usr/bin/env bash
# The page's budgets (docs/performance.md, "The page in a browser"): the size of the
# site, the time to the first screen, key to screen, an idle tab's processor time.
# Benchmarks, not tests: nothing fails on a figure.
# Usage: scripts/measure-web.sh   (LOADS=20 KEYS=400 IDLE_SECONDS=30 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh -j 4 >/dev/null
web/tests/prepare.sh
echo "$(nproc) cores: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo "Chromium: $(/usr/bin/chromium --version 2>/dev/null | head -1)"
NODE_PATH=$PWD/build-web/node/node_modules node web/tests/measure.js
