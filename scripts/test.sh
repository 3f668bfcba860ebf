#!/usr/bin/env bash
# The test command: builds everything and runs every test. CI runs it (.ci/run).
#
# Compilers and build types are spread over the build trees, so that each build type and
# each compiler is covered once without building everything six times:
#   build           g++ RelWithDebInfo  unit and scenario tests (the bounded soak among
#                                       them), the benchmarks once as a smoke test, the
#                                       end-to-end tests in tmux
#   build-sanitize  g++ Debug           the unit tests under AddressSanitizer and
#                                       UndefinedBehaviorSanitizer
#   build-clang     clang Release       the unit tests
#   build-fuzz      clang               the fuzz targets, 30 s each (fuzz/run.sh)
#   build-deb       g++ Release         the Debian packages (the game's and the server's)
#                                       with Debian's build flags: their contents, the
#                                       programs run from them, the server's unit, lintian
#   build-web       emscripten          the page (build-web/site), its tests in headless
#                                       Chromium against the native game of build
# Warnings are errors in every tree; the package's is the g++ build at -O3, where g++ 12
# warns most. Before any build, the C++ sources must be formatted as the committed
# .clang-format says (scripts/check-format.sh; --fix formats them). At the end, the source
# tree must hold nothing new but the build trees.
#
# Each suite is a function below, between "# ---- NAME" and "# ---- end of NAME", and a
# line of the table `suites` at the end: its name, its time limit and its title. A suite
# runs in a process of its own (`scripts/test.sh --suite NAME`, which a developer may run
# too, once the packages are installed) under `timeout`, so that one that hangs is stopped
# at its limit and named; the times are listed at the end. The limits are for a machine of
# two cores (docs/performance.md has the times measured there); the whole command stays
# within 40 minutes on one.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
self=$root/scripts/test.sh
export PYTHONDONTWRITEBYTECODE=1
jobs=$(nproc)
strict=(-DQUILLORY_WERROR=ON)
export QUILLORY_WERROR=ON  # for fuzz/run.sh

# What is in the source tree apart from the tracked files, before the tests: the same
# must be there after them, the build trees aside.
in_tree() {
  git -C "$root" status --porcelain --ignored --untracked-files=all 2>/dev/null \
    | grep -E '^(\?\?|!!) ' | grep -vE '^(\?\?|!!) build[^/]*/' | sort || true
}

# ---- format: the committed .clang-format holds for src, tests, bench, fuzz and web
suite_format() {
  scripts/check-format.sh
}
# ---- end of format

# ---- unit: g++ RelWithDebInfo, with the benchmarks in the same tree
suite_unit() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLORY_TESTS=ON -DQUILLORY_BENCH=ON \
    -DQUILLORY_FUZZ=OFF "${strict[@]}" >/dev/null
  cmake --build build -j "$jobs"
  ctest --test-dir build --output-on-failure -j "$jobs" -LE server
}
# ---- end of unit

# ---- sanitize: g++ Debug under AddressSanitizer and UndefinedBehaviorSanitizer
suite_sanitize() {
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DQUILLORY_TESTS=ON -DQUILLORY_SANITIZE=ON \
    -DQUILLORY_BENCH=OFF -DQUILLORY_FUZZ=OFF "${strict[@]}" >/dev/null
  cmake --build build-sanitize -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
}
# ---- end of sanitize

# ---- clang: clang Release
suite_clang() {
  CC=clang CXX=clang++ cmake -S . -B build-clang -DCMAKE_BUILD_TYPE=Release -DQUILLORY_TESTS=ON \
    -DQUILLORY_BENCH=OFF -DQUILLORY_FUZZ=OFF "${strict[@]}" >/dev/null
  cmake --build build-clang -j "$jobs"
  # The server's two suites of whole processes (a shift in tmux; the PostgreSQL cluster with
  # the load and the faults) run in the g++ tree's server section and under the sanitizers;
  # here they would add two minutes on two cores and test the same code again.
  ctest --test-dir build-clang --output-on-failure -j "$jobs" \
    -E '^(ServerEndToEnd|ServerOnPostgresql)$'
}
# ---- end of clang

# ---- fuzz: the fuzz targets, 30 s each (fuzz/run.sh 3600 is the long run)
suite_fuzz() {
  fuzz/run.sh 30
}
# ---- end of fuzz

# ---- e2e: the built program in a real terminal (tmux)
suite_e2e() {
  for t in tests/e2e/*_test.py; do
    [ -e "$t" ] || continue
    echo "-- $t"
    python3 "$t" build/quillory
  done
}
# ---- end of e2e

# ---- server: the board's server, built in the unit tests' tree
# Among them, ServerOnPostgresql: one PostgreSQL cluster for the server's suites on it, the
# load of two servers for 10 s and the fault tests (tests/server/pg_suite.py); each test has
# its time limit. The 60 s load is scripts/measure-load.sh, outside the test command.
suite_server() {
  ctest --test-dir build --output-on-failure -j "$jobs" -L server
  build/bench/quillory_server_bench --benchmark_min_time=0.001 > build/server-bench-smoke.txt
  if grep -q 'ERROR OCCURRED' build/server-bench-smoke.txt; then
    grep 'ERROR OCCURRED' build/server-bench-smoke.txt
    exit 1
  fi
  # The board under load for 3 s on loopback, 20 readers (docs/performance.md: 100 for 10 s).
  timeout 120 build/bench/server-load --seconds 3 --readers 20 | tail -5
}
# ---- end of server

# ---- bench: built with the unit tests, run once briefly (their times are not checked)
suite_bench() {
  build/bench/quillory_bench --benchmark_min_time=0.001 > build/bench-smoke.txt
  if grep -q 'ERROR OCCURRED' build/bench-smoke.txt; then
    grep 'ERROR OCCURRED' build/bench-smoke.txt
    exit 1
  fi
  grep -c '^BM_' build/bench-smoke.txt | sed 's/$/ benchmarks ran/'
}
# ---- end of bench

# ---- strength: the autopilot against nobody and the scripted dispatcher, on 3 seeds
suite_strength() {
  build/bench/autopilot-strength --jobs 3 1 2 3 | tail -6
}
# ---- end of strength

# ---- across: a record made by the g++ build replays to its summary with clang
# (the lines that name the files, Record: and Report:, differ and are left out)
suite_across() {
  rm -f build/across.rec build/across.html
  build/quillory --autopilot --seed 11 --check --record build/across.rec \
    | grep -vE '^(Record|Report):' > build/across-gpp.txt
  build-clang/quillory --replay build/across.rec --check | grep -vE '^(Record|Report):' \
    > build/across-clang.txt
  diff build/across-gpp.txt build/across-clang.txt
  cat build/across-clang.txt
}
# ---- end of across

# ---- web: the game built for the browser, played in headless Chromium
suite_web() {
  scripts/build-web.sh -j 4
  web/tests/prepare.sh
  NODE_PATH=$root/build-web/node/node_modules node --test web/tests/
}
# ---- end of web

# ---- package: the Debian packages, the game's and the server's, built with Debian's own flags
suite_package() {
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DQUILLORY_PACKAGE=ON \
    -DQUILLORY_TESTS=OFF -DQUILLORY_BENCH=OFF -DQUILLORY_FUZZ=OFF "${strict[@]}" \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
  cmake --build build-deb -j "$jobs"
  rm -f build-deb/quillory_*.deb build-deb/quillory-server_*.deb
  (cd build-deb && cpack -G DEB >/dev/null)
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-deb/CMakeCache.txt)
  debs=()
  for name in quillory quillory-server; do
    deb=build-deb/${name}_${version}_$(dpkg --print-architecture).deb
    [ -f "$deb" ] || { echo "no package $deb"; ls build-deb/*.deb; exit 1; }
    echo "-- $deb"
    debs+=("$deb")
  done
  scripts/check-package.sh "${debs[@]}" build-deb/root
}
# ---- end of package

# name      limit (s)  title
suites=(
  "format     120  format: clang-format 14 over the C++ sources"
  "unit       900  g++ RelWithDebInfo: build, unit and scenario tests"
  "sanitize  1200  g++ Debug under AddressSanitizer and UndefinedBehaviorSanitizer: unit tests"
  "clang      600  clang Release: build, unit tests"
  "fuzz       600  fuzz targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer), 30 s each"
  "e2e        900  end-to-end tests in tmux"
  "server     600  the board's server: unit tests, end to end on loopback, load and faults"
  "bench      120  benchmarks, once, as a smoke test"
  "strength   120  autopilot strength on 3 seeds (the 200-seed run is in docs/autopilot.md)"
  "across     120  records across compilers"
  "web        900  the page: WebAssembly build (emscripten), tests in headless Chromium"
  "package    600  Debian packages: build, contents, run from a scratch root, the service's unit, lintian"
)

if [ "${1:-}" = "--suite" ]; then
  name=${2:-}
  for row in "${suites[@]}"; do
    read -r n _ _ <<<"$row"
    if [ "$n" = "$name" ]; then
      "suite_$name"
      exit 0
    fi
  done
  if [ "$name" = help ]; then
    for row in "${suites[@]}"; do read -r n limit title <<<"$row"; echo "$n ($limit s): $title"; done
    exit 0
  fi
  echo "scripts/test.sh: no suite \"$name\"; the suites are:" >&2
  for row in "${suites[@]}"; do read -r n _ <<<"$row"; echo "  $n" >&2; done
  exit 2
fi

# Everything the tests need, installed here once before any of them runs (a test installs
# nothing itself): the board's server, the unit tests and benchmarks, clang and its
# sanitizer runtime (the clang tree and fuzz/run.sh), tmux and python3 (the end-to-end
# tests), chromium and xmllint (the report and the board in a browser), man (the manual
# page), the packages, systemd (systemd-analyze verify, for the server's unit; it is not
# started), openssl (the certificates of the HTTPS tests), emscripten (the page; npm comes
# with node, or from Debian where node has none), postgresql (the server's tests on a
# PostgreSQL cluster of their own).
scripts/deps.sh --server libgtest-dev libbenchmark-dev clang libclang-rt-14-dev clang-format \
  tmux python3 chromium libxml2-utils man-db dpkg-dev lintian systemd emscripten openssl \
  postgresql
command -v npm >/dev/null || scripts/deps.sh npm
tree_before=$(in_tree)
started=$(date +%s)
timings=()
for row in "${suites[@]}"; do
  read -r name limit title <<<"$row"
  echo "== $title"
  begun=$(date +%s)
  status=0
  timeout --kill-after=30 "$limit" "$self" --suite "$name" || status=$?
  timings+=("$(printf '%5d s  %s' $(($(date +%s) - begun)) "$title")")
  if [ "$status" -ne 0 ]; then
    printf '%s\n' "${timings[@]}"
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
      echo "The suite \"$name\" was stopped at its time limit of $limit s."
    else
      echo "The suite \"$name\" failed (exit status $status)."
    fi
    exit 1
  fi
done
printf '%s\n' "${timings[@]}"
echo "$(($(date +%s) - started)) s in all"

# ---- clean tree: nothing new in the source tree but the build trees
tree_after=$(in_tree)
if [ "$tree_after" != "$tree_before" ]; then
  echo "The tests left files in the source tree:"
  comm -13 <(printf '%s\n' "$tree_before") <(printf '%s\n' "$tree_after")
  exit 1
fi
# ---- end of clean tree

echo "All tests passed."
