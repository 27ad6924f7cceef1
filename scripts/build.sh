#!/usr/bin/env bash
# Configures and builds Remeter in build/: the Release configuration, with warnings as
# errors (extra arguments go to CMake's configure step and may override both).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "$@"
cmake --build build
