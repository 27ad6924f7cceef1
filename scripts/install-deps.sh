#!/usr/bin/env bash
# Installs the Debian packages that building and testing Remeter need (clang-14 and its
# runtime libraries build the fuzz targets; emscripten builds the browser page, which
# the tests drive in chromium): only those missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-svg-dev libgl-dev
  nlohmann-json3-dev
  fonts-dejavu-core
  clang-14 libclang-rt-14-dev
  emscripten chromium
  "$@"
)
# The browser test installs its npm packages with npm; a Node.js from elsewhere brings its own.
command -v npm >/dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
