#!/usr/bin/env bash
# Builds the fuzz targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs
# each on its corpus for the given number of seconds (default 30).
#   fuzz/run.sh          # the bounded run of scripts/test.sh
#   fuzz/run.sh 3600     # the long run: an hour for each target
# The committed seed corpus is only read; what the fuzzer learns goes to
# build-fuzz/corpus/TARGET, and a failing input to build-fuzz/artifacts/. Exit status 1
# when a target found a fault.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
root=$PWD
build=$root/build-fuzz

scripts/deps.sh clang libclang-rt-14-dev
# QUILLORY_WERROR=ON in the environment (as scripts/test.sh sets it) makes warnings errors.
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLORY_FUZZ=ON -DQUILLORY_TESTS=OFF -DQUILLORY_BENCH=OFF \
  -DQUILLORY_WERROR="${QUILLORY_WERROR:-OFF}" >/dev/null
targets=(saved_game typed_text record record_check)
# The board's handler, when the server's libraries are there (scripts/deps.sh in test.sh).
if cmake --build "$build" --target help | grep 'fuzz_server_request' >/dev/null; then
  targets+=(server_request)
fi
cmake --build "$build" -j "$(nproc)" "${targets[@]/#/--target=fuzz_}" >/dev/null

status=0
mkdir -p "$build/artifacts"
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  seeds=("$root/fuzz/corpus/$target")
  # The check of whole records starts from the record fuzzer's corpus too.
  if [ "$target" = record_check ]; then seeds+=("$root/fuzz/corpus/record"); fi
  # An input's time limit. Typed text may press ? twice again and again: each second ? has
  # the autopilot play the next hour on (about 0.1 s, 0.5 s at worst; twenty times that
  # under the sanitizers), so its inputs get longer.
  limit=10
  if [ "$target" = typed_text ]; then limit=60; fi
  echo "-- fuzz_$target for ${seconds} s"
  # Paths are absolute: the targets work in a private directory of their own.
  if ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout="$limit" -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
      "$corpus" "${seeds[@]}" >"$build/fuzz_$target.log" 2>&1; then
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$build/fuzz_$target.log" \
      | tr '\n' ' '
    echo "corpus: $(ls "$corpus" | wc -l) inputs"
  else
    status=1
    echo "fuzz_$target found a fault; the input is in $build/artifacts/:"
    grep -E 'quillory fuzz|ERROR|SUMMARY|runtime error' "$build/fuzz_$target.log" | head -20
  fi
done
exit $status
