#!/usr/bin/env bash
# Builds the game as a user would, with g++ and with clang in each of Release,
# RelWithDebInfo and Debug, given nothing but the build type, and runs the unit tests of
# each; then the same six with warnings as errors. Slower than scripts/test.sh, which
# covers each compiler and build type once; run it when the build itself changes.
# Usage: scripts/build-matrix.sh [--strict-only | --plain-only]
# The trees are build-matrix/COMPILER-TYPE[-werror].
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
export PYTHONDONTWRITEBYTECODE=1
jobs=$(nproc)
mkdir -p build-matrix
modes=(plain werror)
case "${1:-}" in
  --strict-only) modes=(werror) ;;
  --plain-only) modes=(plain) ;;
  "") ;;
  *) echo "usage: $0 [--strict-only | --plain-only]" >&2; exit 2 ;;
esac

results=()
status=0
for mode in "${modes[@]}"; do
  for compiler in g++ clang++; do
    for type in Release RelWithDebInfo Debug; do
      name=${compiler%++}-$type
      flags=(-DCMAKE_BUILD_TYPE=$type)
      if [ "$mode" = werror ]; then
        name+=-werror
        flags+=(-DQUILLORY_WERROR=ON)
      fi
      tree=build-matrix/$name
      cc=gcc
      [ "$compiler" = clang++ ] && cc=clang
      echo "== $name"
      start=$(date +%s)
      if CC=$cc CXX=$compiler cmake -S . -B "$tree" "${flags[@]}" >"$tree.log" 2>&1 \
        && cmake --build "$tree" -j "$jobs" >>"$tree.log" 2>&1 \
        && ctest --test-dir "$tree" -j "$jobs" --output-on-failure >>"$tree.log" 2>&1; then
        results+=("$(printf '%-24s passed (%d s)' "$name" $(($(date +%s) - start)))")
      else
        status=1
        results+=("$(printf '%-24s FAILED, see %s' "$name" "$tree.log")")
        grep -E 'error|FAILED|Failed' "$tree.log" | head -20
      fi
    done
  done
done
printf '%s\n' "${results[@]}"
exit $status
