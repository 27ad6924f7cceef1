#!/usr/bin/env bash
# Builds the browser page in build-web/site/: the core, the report and the present layer
# in WebAssembly (Debian's emscripten), and the page's HTML, CSS and JavaScript beside
# them. Any static web server can serve that folder, e.g.
# python3 -m http.server -d build-web/site
# The same module in one file for Node.js goes to build-web/node/ for the tests.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# Debian's acorn lives in /usr/share/nodejs, where a Node.js from elsewhere does not look;
# emscripten's optimising link needs it.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

emcmake cmake -S . -B build-web/cmake -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DREMETER_BUILD_GUI=OFF -DREMETER_BUILD_TESTS=OFF -DREMETER_BUILD_BENCH=OFF >/dev/null
cmake --build build-web/cmake

rm -rf build-web/site
mkdir -p build-web/site build-web/node
cp web/index.html web/style.css web/app.js web/plot.js web/remeter-api.js build-web/site/
cp build-web/cmake/web/remeter-web.js build-web/cmake/web/remeter-web.wasm build-web/site/
cp build-web/cmake/web/remeter-web-node.js web/remeter-api.js build-web/node/
echo "Page: build-web/site/ (module $(stat -c %s build-web/site/remeter-web.wasm) bytes)"
