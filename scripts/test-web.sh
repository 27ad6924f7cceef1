#!/usr/bin/env bash
# Builds the browser page and tests it: the WebAssembly build against the golden reports
# under Node.js, then the page itself in headless chromium (tests/web/). When the native
# build has remeter-cli (build/app/remeter-cli), both compare with it as well.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build-web.sh
cli=""
[ -x build/app/remeter-cli ] && cli=build/app/remeter-cli

echo "== The WebAssembly build against the report tests' cases"
node tests/web/report_cases_test.js build-web/node $cli

echo "== The page in chromium"
# puppeteer-core from the committed lock file, installed in the build folder only.
npm_dir=build-web/npm
if ! cmp -s tests/web/package-lock.json "$npm_dir/package-lock.json" || [ ! -d "$npm_dir/node_modules" ]; then
  rm -rf "$npm_dir"
  mkdir -p "$npm_dir"
  cp tests/web/package.json tests/web/package-lock.json "$npm_dir/"
  (cd "$npm_dir" && npm ci --ignore-scripts --no-audit --no-fund)
fi
NODE_PATH="$PWD/$npm_dir/node_modules" node tests/web/browser_test.js build-web $cli
