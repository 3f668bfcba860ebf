#!/usr/bin/env bash
# The benchmarks (bench/) of an earlier revision against the working tree, in a way that
# holds on a machine that other work shares:
#
#   scripts/compare-benchmarks.sh [options] REVISION
#
#   --core N            the core the timed runs are held to (taskset), default 3
#   --rounds N          timed rounds, before and after in turn, default 4
#   --repetitions N     repetitions of each benchmark in a round, default 5
#   --min-time S        Google Benchmark's least time of a repetition, default 0.2 s
#   --filter REGEX      the benchmarks (Google Benchmark's filter), default all
#   --before-tree DIR   the earlier revision is already checked out in DIR
#   --no-build          use the builds as they are
#   --skip-callgrind / --skip-timing
#
# REVISION is checked out into a git worktree of its own ($TMPDIR/quillory-before-REV,
# kept for the next run); both trees are built alike in build-bench/ (RelWithDebInfo, no
# tests, the benchmarks), with the same compiler.
#
# Two figures for each benchmark:
# - Instructions (valgrind's callgrind) of one iteration of the benchmark's timed loop:
#   counting starts as the loop starts (benchmark::State::StartKeepRunning) and the count
#   is written as it ends (FinishKeepRunning), one iteration a repetition
#   (--benchmark_min_time=0). The same binary and input give the same count, however busy
#   the machine; the median of 3 repetitions leaves out the first, which warms up.
# - Time: Google Benchmark held to one core, before and after in turn for --rounds rounds
#   of --repetitions repetitions each: the median of all of them, and the fastest (other
#   work on the machine only ever adds time, so the fastest is the steadier figure where
#   the core is shared).
# The 61 benchmarks of the route rules (one a start place) are added up into one row.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/deps.sh python3 valgrind libbenchmark-dev

core=3
rounds=4
repetitions=5
min_time=0.2
filter=.
build=1
callgrind=1
timing=1
revision=
before=
while [ $# -gt 0 ]; do
  case "$1" in
    --core) core=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --repetitions) repetitions=$2; shift 2 ;;
    --min-time) min_time=$2; shift 2 ;;
    --filter) filter=$2; shift 2 ;;
    --before-tree) before=$2; shift 2 ;;
    --no-build) build=0; shift ;;
    --skip-callgrind) callgrind=0; shift ;;
    --skip-timing) timing=0; shift ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) revision=$1; shift ;;
  esac
done
[ -n "$revision" ] || { echo "usage: $0 [options] REVISION" >&2; exit 2; }

commit=$(git rev-parse --short "$revision^{commit}")
[ -n "$before" ] || before="${TMPDIR:-/tmp}/quillory-before-$commit"
if [ ! -d "$before" ]; then
  git worktree add --detach "$before" "$commit" >/dev/null
fi
jobs=${JOBS:-6}
for tree in "$before" "$root"; do
  if [ "$build" = 1 ]; then
    cmake -S "$tree" -B "$tree/build-bench" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DQUILLORY_TESTS=OFF -DQUILLORY_BENCH=ON >/dev/null
    cmake --build "$tree/build-bench" --target quillory_bench -j "$jobs" >/dev/null
  fi
done

out=$(mktemp -d "${TMPDIR:-/tmp}/quillory-compare-XXXXXX")
trap 'rm -rf "$out"' EXIT
echo "before: $commit ($before)"
echo "after:  $(git rev-parse --short HEAD)$(git diff --quiet HEAD -- src bench || echo ' and changes not committed') ($root)"
echo "compiler: $(grep -m1 CMAKE_CXX_COMPILER: "$root/build-bench/CMakeCache.txt" | cut -d= -f2)" \
  "$("$(grep -m1 CMAKE_CXX_COMPILER: "$root/build-bench/CMakeCache.txt" | cut -d= -f2)" --version | head -1)"

if [ "$callgrind" = 1 ]; then
  for side in before after; do
    tree=$before
    [ "$side" = after ] && tree=$root
    mkdir -p "$out/cg-$side"
    "$tree/build-bench/bench/quillory_bench" --benchmark_filter="$filter" --benchmark_list_tests \
      >"$out/cg-$side/list"
    valgrind --tool=callgrind --callgrind-out-file="$out/cg-$side/part" \
      --zero-before='benchmark::State::StartKeepRunning()' \
      --dump-before='benchmark::State::FinishKeepRunning()' \
      "$tree/build-bench/bench/quillory_bench" --benchmark_filter="$filter" \
      --benchmark_min_time=0 --benchmark_repetitions=3 \
      --benchmark_out="$out/cg-$side/runs.json" --benchmark_out_format=json \
      >/dev/null 2>"$out/cg-$side/valgrind.log"
  done
fi

if [ "$timing" = 1 ]; then
  for round in $(seq "$rounds"); do
    for side in before after; do
      tree=$before
      [ "$side" = after ] && tree=$root
      taskset -c "$core" "$tree/build-bench/bench/quillory_bench" --benchmark_filter="$filter" \
        --benchmark_repetitions="$repetitions" --benchmark_min_time="$min_time" \
        --benchmark_out="$out/time-$side-$round.json" --benchmark_out_format=json \
        >/dev/null 2>&1
    done
  done
fi

exec python3 - "$out" "$callgrind" "$timing" <<'PYTHON'
import glob
import json
import os
import re
import statistics
import sys

out, callgrind, timing = sys.argv[1], sys.argv[2] == "1", sys.argv[3] == "1"
ROUTES = "BM_MoveThroughRouteRules/"


def row_of(name):
    return "BM_MoveThroughRouteRules (61 places, added up)" if name.startswith(ROUTES) else name


def instructions(side):
    """Instructions of one iteration of each benchmark's loop: the median of its
    repetitions (dumps come in the order the benchmarks run, repetitions together)."""
    folder = os.path.join(out, "cg-" + side)
    names = [line.strip() for line in open(os.path.join(folder, "list")) if line.strip()]
    runs = json.load(open(os.path.join(folder, "runs.json")))["benchmarks"]
    for r in runs:
        if r.get("error_occurred"):
            sys.exit("%s: %s failed: %s" % (side, r["name"], r.get("error_message")))
    parts = sorted(glob.glob(os.path.join(folder, "part.*")),
                   key=lambda p: int(p.rsplit(".", 1)[1]))
    counts = []
    for p in parts:
        with open(p) as f:
            counts.append(int(re.search(r"^summary: (\d+)", f.read(), re.M).group(1)))
    per = len(counts) // len(names) if names else 0
    if per * len(names) != len(counts) or per == 0:
        sys.exit("%s: %d counts for %d benchmarks" % (side, len(counts), len(names)))
    result = {}
    for i, name in enumerate(names):
        mine = counts[i * per:(i + 1) * per]
        value = statistics.median(mine[1:] if len(mine) > 1 else mine)
        result[row_of(name)] = result.get(row_of(name), 0) + value
    return result


def times(side):
    """Real time in ns of each benchmark: the median of every repetition of every round."""
    seen = {}
    for path in glob.glob(os.path.join(out, "time-%s-*.json" % side)):
        for r in json.load(open(path))["benchmarks"]:
            if r.get("run_type") != "iteration":
                continue
            scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[r["time_unit"]]
            seen.setdefault(r["run_name"], []).append(r["real_time"] * scale)
    result = {}
    fastest = {}
    for name, values in seen.items():
        result[row_of(name)] = result.get(row_of(name), 0) + statistics.median(values)
        fastest[row_of(name)] = fastest.get(row_of(name), 0) + min(values)
    return result, fastest, {row_of(n): len(v) for n, v in seen.items()}


def show_ns(ns):
    for unit, scale in (("ms", 1e6), ("µs", 1e3)):
        if ns >= scale:
            return "%.3g %s" % (ns / scale, unit)
    return "%.0f ns" % ns


def change(a, b):
    return "%+.1f %%" % (100.0 * (b - a) / a) if a else ""


ib = instructions("before") if callgrind else {}
ia = instructions("after") if callgrind else {}
(tb, fb, nb), (ta, fa, na) = (times("before"), times("after")) if timing else (({},) * 3,) * 2
rows = []
for name in list(ia) + list(ta):
    if name not in rows and (name in ib or name in tb):
        rows.append(name)
print()
print("| Benchmark | Instructions before | after | change | Time before | after | change "
      "| Fastest before | after | change |")
print("| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |")
for name in rows:
    cells = [name]
    if name in ia and name in ib:
        cells += ["{:,.0f}".format(ib[name]), "{:,.0f}".format(ia[name]), change(ib[name], ia[name])]
    else:
        cells += ["", "", ""]
    if name in ta and name in tb:
        cells += [show_ns(tb[name]), show_ns(ta[name]), change(tb[name], ta[name])]
        cells += [show_ns(fb[name]), show_ns(fa[name]), change(fb[name], fa[name])]
    else:
        cells += [""] * 6
    print("| " + " | ".join(cells) + " |")
if timing:
    print()
    print("Times: the median and the fastest of %s runs each (the route rules: added up)."
          % sorted(set(nb.values()) | set(na.values())))
PYTHON
