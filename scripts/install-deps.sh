#!/usr/bin/env bash
# Installs the Debian packages that building, testing and packaging Remeter need: only
# those missing, without recommended packages (so the list must name everything the build
# finds; scripts/test.sh checks that). clang-14 and its runtime libraries build the
# sanitizer build and the fuzz targets; clang-format-14 checks the layout of the code;
# emscripten builds the browser page, which the tests drive in chromium, and python3
# digests the page's files for its service worker and serves the page in
# scripts/serve-web.sh; help2man writes the man pages, and man-db shows them for the check
# of their synopsis; desktop-file-utils and appstream check the desktop entry and the
# metainfo; dpkg-dev and file let CPack compute the .deb's dependencies.
#
#   scripts/install-deps.sh [PACKAGE...]   install what is missing (and the extra packages)
#   scripts/install-deps.sh --list         print the list, one package a line
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev qt6-svg-dev libgl-dev
  nlohmann-json3-dev libpugixml-dev
  fonts-dejavu-core
  clang-14 libclang-rt-14-dev clang-format-14
  help2man man-db desktop-file-utils appstream dpkg-dev file
  emscripten chromium python3
)
# The browser test installs its npm packages with npm; a Node.js from elsewhere brings its own.
command -v npm >/dev/null || packages+=(npm)

if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
packages+=("$@")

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
