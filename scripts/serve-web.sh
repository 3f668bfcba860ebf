#!/usr/bin/env bash
# Serves build-web/site/ on loopback for a person to try the game in a browser: builds it
# when it is missing. The address is printed; Ctrl-C stops the server.
# Usage: scripts/serve-web.sh [PORT]   (default 8080)
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}
[ -f build-web/site/index.html ] || scripts/build-web.sh
scripts/deps.sh python3
echo "Quillory in a browser: http://127.0.0.1:$port/  (Ctrl-C stops it)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
