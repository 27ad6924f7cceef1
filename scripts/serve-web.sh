#!/usr/bin/env bash
# Serves the page that scripts/build-web.sh built (build-web/site/) on this computer only,
# to try it, install it from the browser and use it without a connection:
#
#   scripts/serve-web.sh [PORT]      then open http://127.0.0.1:PORT/ (8000 unless given)
#
# Browsers keep the page, its cache and its installation per address: use the same
# address (127.0.0.1, not localhost, and the same port) every time.
set -euo pipefail
cd "$(dirname "$0")/.."

port=${1:-8000}
if ! [[ $port =~ ^[0-9]{1,5}$ ]] || ((10#$port < 1 || 10#$port > 65535)); then
  echo "serve-web.sh: the port must be a number from 1 to 65535, not \"$port\"" >&2
  exit 2
fi
if [ ! -f build-web/site/index.html ]; then
  echo "serve-web.sh: build-web/site/ holds no page: run scripts/build-web.sh first" >&2
  exit 1
fi
echo "Remeter's page: http://127.0.0.1:$((10#$port))/ (Ctrl+C stops the server)"
exec python3 -m http.server --bind 127.0.0.1 --directory build-web/site "$((10#$port))"
