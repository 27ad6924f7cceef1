#!/usr/bin/env bash
# Installs what is missing, builds Remeter and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
if [ -x build/app/remeter ]; then
  exec build/app/remeter
fi
exec build/app/remeter-cli --verification-format X examples/oak-original.rw examples/oak-verification.rwl
