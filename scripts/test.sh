#!/usr/bin/env bash
# Builds everything and runs every test: the unit and scenario tests (the bounded
# monkey soak among them), the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the fuzz targets for a bounded time, and the
# end-to-end tests of the built program in a real terminal (tmux).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh tmux python3
jobs=$(nproc)

echo "== build and test"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLORY_TESTS=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DQUILLORY_TESTS=ON -DQUILLORY_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

# ---- fuzz: the fuzz targets, 30 s each (fuzz/run.sh 3600 is the long run)
echo "== fuzz targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer)"
QUILLORY_DEPS_FUZZ=1 scripts/deps.sh
fuzz/run.sh 30
# ---- end of fuzz

echo "== end-to-end tests in tmux"
for t in tests/e2e/*.py; do
  [ -e "$t" ] || continue
  echo "-- $t"
  python3 "$t" build/quillory
done
echo "All tests passed."
