#!/usr/bin/env bash
# The committed .clang-format holds for every C++ file of src/, tests/, bench/, fuzz/ and
# web/ (Debian's clang-format 14). Lists the files that differ and fails; with --fix,
# formats them in place.
# Usage: scripts/check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format || true)
[ -n "$format" ] || { echo "clang-format is missing (Debian: clang-format)" >&2; exit 1; }
mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
  'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h' 'web/*.cpp' 'web/*.h' 2>/dev/null ||
  find src tests bench fuzz web \( -name '*.cpp' -o -name '*.h' \) | sort)
if [ "${1:-}" = "--fix" ]; then
  "$format" -i "${files[@]}"
  exit 0
fi
differ=()
for f in "${files[@]}"; do
  "$format" --dry-run -Werror "$f" >/dev/null 2>&1 || differ+=("$f")
done
if [ ${#differ[@]} -gt 0 ]; then
  echo "Not formatted as .clang-format says (scripts/check-format.sh --fix formats them):"
  printf '  %s\n' "${differ[@]}"
  exit 1
fi
echo "${#files[@]} files formatted as .clang-format says"
