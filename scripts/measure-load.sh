#!/usr/bin/env bash
# Measures the board's servers under load on loopback: 200 readers of the day's board and
# 50 senders of genuine records (tests/server/load_test.py with the load tool
# bench/server_load.cpp), for 60 s a run, and checks afterwards that the database holds
# exactly the records answered 201. See docs/performance.md ("The board under load").
#
# Usage: scripts/measure-load.sh [SECONDS]     (default 60; each run at most SECONDS + 240)
#
# Three runs, each on fresh databases:
#   postgresql  two servers on one private PostgreSQL cluster, readers pausing 100 ms
#               between reads (the load of the goal: the board's p99 under 50 ms)
#   saturated   the same with readers that do not pause (as fast as they are answered)
#   sqlite      one server on SQLite, readers pausing 100 ms
# Prints each run's figures (records verified a second, the board's p50 and p99) and a
# table of them at the end. Not part of scripts/test.sh, which runs the same test for 10 s.
set -euo pipefail
cd "$(dirname "$0")/.."
export PYTHONDONTWRITEBYTECODE=1
seconds=${1:-60}
case "$seconds" in '' | *[!0-9]*) echo "usage: $0 [SECONDS]" >&2; exit 2 ;; esac
scripts/deps.sh --server postgresql python3 libgtest-dev
if [ ! -x build/src/server/quillory-server ] || [ ! -x build/bench/server-load ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLORY_TESTS=ON >/dev/null
  cmake --build build --target quillory-server server-load -j "$(nproc)" >/dev/null
fi
out=$(mktemp -d /tmp/quillory-measure-load-XXXXXX)
trap 'rm -rf "$out"' EXIT
server=build/src/server/quillory-server
tool=build/bench/server-load
limit=$((seconds + 240))

run() {  # NAME PAUSE-MS SQLITE
  echo "== $1: ${seconds} s, 200 readers pausing $2 ms, 50 senders"
  local wrap=(python3 tests/server/postgres_cluster.py)
  [ "$3" = 1 ] && wrap=()
  QUILLORY_LOAD_SECONDS=$seconds QUILLORY_LOAD_PAUSE_MS=$2 QUILLORY_LOAD_SQLITE=$3 \
    QUILLORY_LOAD_P99_MS=1000000 QUILLORY_LOAD_REPORT="$out/$1.json" \
    timeout "$limit" "${wrap[@]}" python3 tests/server/load_test.py "$server" "$tool" 2>&1 \
    | grep -v '^  a read answered' || failed="$failed $1"
}
failed=""
run postgresql 100 0
run saturated 0 0
run sqlite 100 1

python3 - "$out" <<'PYTHON'
import json, os, sys
print("\n| run | servers | seconds | records verified /s | board reads /s | p50 ms | p99 ms |")
print("| --- | --- | --- | --- | --- | --- | --- |")
for name in ("postgresql", "saturated", "sqlite"):
    path = os.path.join(sys.argv[1], name + ".json")
    if not os.path.exists(path):
        print(f"| {name} | failed | | | | | |")
        continue
    r = json.load(open(path))
    reads = r["reads"]["all"]
    print(f"| {name} | {len(r['timeline'])} | {r['seconds']:.0f} | {r['takenPerSecond']:.1f} "
          f"| {reads['perSecond']:.0f} | {reads['p50']:.1f} | {reads['p99']:.1f} |")
PYTHON
if [ -n "$failed" ]; then
  echo "failed:$failed"
  exit 1
fi
