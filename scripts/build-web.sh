#!/usr/bin/env bash
# Builds the game for the browser: the static site in build-web/site/ (index.html, the
# page's script and style, the game as quillory.js and quillory.wasm). Any static web
# server serves it; scripts/serve-web.sh serves it on loopback. Nothing of the site is
# fetched from elsewhere.
# Usage: scripts/build-web.sh [-j N]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=4
if [ "${1:-}" = "-j" ] && [ -n "${2:-}" ]; then jobs=$2; fi

scripts/deps.sh emscripten cmake
# Debian's emscripten runs its tools with node and looks for its node modules in Debian's
# place; a node that is not Debian's own does not look there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Emscripten keeps its cache of the system libraries in the user's home when it may not
# write to its own.
if [ ! -w /usr/share/emscripten/cache ] && [ -z "${EM_CACHE:-}" ]; then
  export EM_CACHE=$PWD/build-web/em-cache
fi

strict=()
[ "${QUILLORY_WERROR:-}" = ON ] && strict=(-DQUILLORY_WERROR=ON)
emcmake cmake -S web -B build-web/wasm -DCMAKE_BUILD_TYPE=Release ${strict[@]+"${strict[@]}"} >/dev/null
cmake --build build-web/wasm -j "$jobs"

site=build-web/site
rm -rf "$site.new"
mkdir -p "$site.new"
cp web/page/index.html web/page/page.js web/page/page.css "$site.new/"
cp build-web/wasm/quillory.js build-web/wasm/quillory.wasm "$site.new/"
rm -rf "$site"
mv "$site.new" "$site"
echo "The site is in $site ($(du -sk "$site" | cut -f1) KB); scripts/serve-web.sh serves it."
