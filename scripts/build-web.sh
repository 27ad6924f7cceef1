#!/usr/bin/env bash
# Builds the browser page in build-web/site/: the core, the report and the present layer
# in WebAssembly (Debian's emscripten), and the page's HTML, CSS and JavaScript beside
# them, with its web app manifest, icons and service worker. Any static web server can
# serve that folder as it is, at any path (scripts/serve-web.sh serves it on this computer).
# The same module in one file for Node.js goes to build-web/node/ for the tests.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# Debian's acorn lives in /usr/share/nodejs, where a Node.js from elsewhere does not look;
# emscripten's optimising link needs it.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# TRiDaS files are read with pugixml, which the module compiles itself: the same version
# as the native build's libpugixml-dev, from Debian's source package, fetched once into
# build-web/pugixml/ with apt through a private list of sources (the system's is left
# alone). apt checks what it fetches: the Release file's signature against Debian's
# archive keyring, the Sources index against the Release file's hashes, and each file of
# the source package against the index's hashes; dpkg-source checks the files against
# the .dsc's hashes again as it unpacks them.
pugixml_version=$(dpkg-query -W -f='${Version}' libpugixml-dev)
pugixml_upstream=${pugixml_version#*:}
pugixml_upstream=${pugixml_upstream%-*}
pugixml_dir=build-web/pugixml/pugixml-$pugixml_upstream
if [ ! -f "$pugixml_dir/src/pugixml.cpp" ] || [ "$(cat build-web/pugixml/version 2>/dev/null)" != "$pugixml_version" ]; then
  rm -rf build-web/pugixml build-web/apt
  mkdir -p build-web/apt/sources.list.d build-web/apt/lists/partial build-web/apt/cache/archives/partial \
    build-web/pugixml
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $codename main" \
    > build-web/apt/sources.list.d/debian-src.list
  apt_options=(-o Dir::Etc::sourceparts="$PWD/build-web/apt/sources.list.d" -o Dir::Etc::sourcelist=/dev/null
    -o Dir::State::Lists="$PWD/build-web/apt/lists" -o Dir::Cache="$PWD/build-web/apt/cache")
  # apt hands downloads to its unprivileged user, who cannot write here.
  [ "$(id -u)" -ne 0 ] || apt_options+=(-o APT::Sandbox::User=root)
  apt-get -q "${apt_options[@]}" update
  (cd build-web/pugixml && apt-get -q "${apt_options[@]}" source "pugixml=$pugixml_version")
  [ -f "$pugixml_dir/src/pugixml.cpp" ] || { echo "pugixml $pugixml_version: no $pugixml_dir/src/pugixml.cpp" >&2; exit 1; }
  echo "$pugixml_version" > build-web/pugixml/version
fi

emcmake cmake -S . -B build-web/cmake -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DREMETER_BUILD_GUI=OFF -DREMETER_BUILD_TESTS=OFF -DREMETER_BUILD_BENCH=OFF \
  -DREMETER_PUGIXML_SOURCE_DIR="$PWD/$pugixml_dir" >/dev/null
cmake --build build-web/cmake

rm -rf build-web/site
mkdir -p build-web/site build-web/node
cp web/index.html web/style.css web/app.js web/plot.js web/reconcile.js web/remeter-api.js web/worker.js build-web/site/
cp web/install.js web/manifest.webmanifest build-web/site/
# The icons are the program's icon, rendered once by the native build's render_icon:
#   build/packaging/remeter_render_icon packaging/org.remeter.Remeter.svg \
#     192 web/icons/remeter-192.png 512 web/icons/remeter-512.png
mkdir build-web/site/icons
cp web/icons/*.png build-web/site/icons/
cp packaging/org.remeter.Remeter.svg build-web/site/icons/remeter.svg
cp build-web/cmake/web/remeter-web.js build-web/cmake/web/remeter-web.wasm build-web/site/
# The service worker keeps exactly the files above, each with its SHA-256 digest (so that
# a half-copied deployment is not kept); its version is a digest of them and of the worker
# itself, so that any change makes a new version that replaces the cached one.
mapfile -t page_files < <(cd build-web/site && find . -type f -printf '%P\n' | LC_ALL=C sort)
list=$(cd build-web/site && python3 -c '
import base64, hashlib, sys
print(", ".join("[\x27%s\x27, \x27sha256-%s\x27]" % ("./" if name == "index.html" else name,
    base64.b64encode(hashlib.sha256(open(name, "rb").read()).digest()).decode()) for name in sys.argv[1:]))
' "${page_files[@]}")
version=$(printf '%s\n' "$list" | cat - web/sw.js | sha256sum | cut -c1-16)
sed -e "s|^const version = .*|const version = '$version';|" -e "s|^const files = .*|const files = [$list];|" \
  web/sw.js > build-web/site/sw.js
cp build-web/cmake/web/remeter-web-node.js web/remeter-api.js build-web/node/
echo "Page: build-web/site/ (version $version, module $(stat -c %s build-web/site/remeter-web.wasm) bytes)"
