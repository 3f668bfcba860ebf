#!/usr/bin/env bash
# Makes docs/report.png, the picture of a shift report in the README: the report of a
# whole shift the autopilot dispatches on seed 1965 (or of the report given), as headless
# Chromium draws it.
# Usage: scripts/report-picture.sh [REPORT.html]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh chromium

report="${1:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if [ -z "$report" ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLORY_TESTS=ON >/dev/null
  cmake --build build -j "$(nproc)" --target quillory
  build/quillory --autopilot --seed 1965 --check --record "$work/shift.rec" >/dev/null
  build/quillory --report "$work/shift.rec" -o "$work/shift.html" >/dev/null
  report="$work/shift.html"
fi
[ -f "$report" ] || { echo "no report at $report" >&2; exit 1; }

sandbox=()
[ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
chromium --headless=new "${sandbox[@]}" --disable-gpu --hide-scrollbars --no-first-run \
  --user-data-dir="$work/profile" --window-size=1600,1080 \
  --screenshot="$work/report.png" "file://$(realpath "$report")" 2>/dev/null
mkdir -p docs
cp "$work/report.png" docs/report.png
echo "docs/report.png made from $report"
