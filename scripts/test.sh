#!/usr/bin/env bash
# Builds everything and runs every test: the unit and scenario tests (the bounded
# monkey soak among them), the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the fuzz targets for a bounded time, and the
# end-to-end tests of the built program in a real terminal (tmux).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh tmux python3 man-db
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
scripts/deps.sh clang libclang-rt-14-dev
fuzz/run.sh 30
# ---- end of fuzz

echo "== end-to-end tests in tmux"
for t in tests/e2e/*.py; do
  [ -e "$t" ] || continue
  echo "-- $t"
  python3 "$t" build/quillory
done

echo "== benchmarks: built and run once, briefly, as a smoke test (their times are not checked)"
scripts/deps.sh libbenchmark-dev
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLORY_TESTS=OFF -DQUILLORY_BENCH=ON >/dev/null
cmake --build build-bench --target quillory_bench -j "$jobs"
build-bench/bench/quillory_bench --benchmark_min_time=0.001 > build-bench/bench-smoke.txt
if grep -q 'ERROR OCCURRED' build-bench/bench-smoke.txt; then
  grep 'ERROR OCCURRED' build-bench/bench-smoke.txt
  exit 1
fi
grep -c '^BM_' build-bench/bench-smoke.txt | sed 's/$/ benchmarks ran/'

echo "All tests passed."
