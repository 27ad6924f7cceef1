#!/usr/bin/env bash
# Installs what is missing, checks the layout of the C++ files (clang-format), builds
# Remeter (Release) and runs every test: the suite; the window tests again under the fonts
# many desktops have; the checks of what a user gets (the packages the build uses, the
# installed layout, the desktop entry and metainfo, the .deb installed, run and removed
# again); the browser page; the core, the report and remeter-cli built by GCC at -O2; the
# suite again under AddressSanitizer and UndefinedBehaviorSanitizer, built by clang; and
# each fuzz target for a while. Warnings fail every build. Any failure or sanitizer finding fails
# the script.
#
#   FUZZ_SECONDS   how long each fuzz target runs (default 30; 0 runs only the seeds
#                  and the regression inputs)
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_seconds="${FUZZ_SECONDS:-30}"

scripts/install-deps.sh

echo "== Every C++ file keeps the layout of .clang-format"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format-14 --dry-run --Werror

scripts/build.sh
mkdir -p build
ctest --test-dir build --output-on-failure | tee build/ctest-summary.log

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
checks=0
fail() {
  echo "FAILED: $*"
  exit 1
}

echo "== The window tests again, under the fonts of a common desktop (build/desktop-fonts)"
# Many desktops hold Noto Sans Mono, the URW base 35 fonts and Droid Sans Fallback (the
# recommended packages of ImageMagick bring them, for one); "monospace" is then a font
# that Qt does not take for fixed pitch. Their packages are unpacked here, not
# installed, and fontconfig sees them, as an installation would enable them, for this
# one pass only: the machine is left as it was.
desktop_fonts="$PWD/build/desktop-fonts"
if [ ! -f "$desktop_fonts/fonts.conf" ]; then
  rm -rf "$desktop_fonts"
  mkdir -p "$desktop_fonts/debs" "$desktop_fonts/root"
  font_packages=(fonts-noto-mono fonts-urw-base35 fonts-droid-fallback)
  # Package lists may be missing on a machine that had every dependency already.
  (cd "$desktop_fonts/debs" && apt-get download "${font_packages[@]}") ||
    { $sudo apt-get update && (cd "$desktop_fonts/debs" && apt-get download "${font_packages[@]}"); }
  for deb in "$desktop_fonts"/debs/*.deb; do
    dpkg-deb -x "$deb" "$desktop_fonts/root"
  done
  {
    echo '<?xml version="1.0"?>'
    echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
    echo '<fontconfig>'
    # The cache of these fonts stays here: the first cache folder is the one written.
    echo "  <cachedir>$desktop_fonts/cache</cachedir>"
    echo '  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>'
    echo "  <dir>$desktop_fonts/root/usr/share/fonts</dir>"
    # What the packages enable in /etc/fonts/conf.d, from where they were unpacked.
    for link in "$desktop_fonts"/root/etc/fonts/conf.d/*.conf; do
      [ -L "$link" ] || continue
      echo "  <include ignore_missing=\"yes\">$desktop_fonts/root$(readlink "$link")</include>"
    done
    echo '</fontconfig>'
  } >"$desktop_fonts/fonts.conf.new"
  mv "$desktop_fonts/fonts.conf.new" "$desktop_fonts/fonts.conf"
fi
monospace=$(FONTCONFIG_FILE="$desktop_fonts/fonts.conf" fc-match -f '%{family}' monospace)
echo "monospace is $monospace here"
[ "$monospace" = "Noto Sans Mono" ] || fail "the desktop's fonts are not in place (monospace is $monospace)"
FONTCONFIG_FILE="$desktop_fonts/fonts.conf" ctest --test-dir build -L window --output-on-failure |
  tee build/ctest-desktop-fonts.log

echo "== Every CMake package the build found comes with scripts/install-deps.sh"
# A package that is on this machine only by chance (installed by hand, or as a
# recommended package) would fail the build on a fresh machine.
closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts \
  --no-breaks --no-replaces --no-enhances $(scripts/install-deps.sh --list) |
  grep -v '^ ' | tr -d '<>' | sort -u)
missing=0
while IFS='=' read -r entry dir; do
  name=${entry%_DIR:PATH}
  [ -d "$dir" ] || continue
  config=$(ls "$dir"/*onfig.cmake 2>/dev/null | head -n 1) || config=""
  owners=$(dpkg -S "${config:-$dir}" 2>/dev/null || dpkg -S "$(realpath "${config:-$dir}")" 2>/dev/null) || owners=""
  owners=${owners%%: /*}
  if [ -z "$owners" ]; then
    echo "CMake package $name ($dir) belongs to no Debian package"
    missing=1
    continue
  fi
  found=0
  for owner in ${owners//,/ }; do
    grep -qx "${owner%%:*}" <<<"$closure" && found=1
  done
  if ((found == 0)); then
    echo "CMake package $name ($dir) comes from $owners, which scripts/install-deps.sh does not bring"
    missing=1
  fi
done < <(grep -E '^[A-Za-z0-9_.+-]+_DIR:PATH=/.*/cmake/' build/CMakeCache.txt)
((missing == 0)) || exit 1
checks=$((checks + 1))

echo "== cmake --install: the layout under a prefix"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cmake --install build --prefix "$stage/usr" >/dev/null
expected_layout="usr/bin/remeter
usr/bin/remeter-cli
usr/share/applications/org.remeter.Remeter.desktop
usr/share/doc/remeter/README.md
usr/share/doc/remeter/copyright
usr/share/doc/remeter/examples/oak-original.rw
usr/share/doc/remeter/examples/oak-trims.txt
usr/share/doc/remeter/examples/oak-verification.rwl
usr/share/doc/remeter/images/batch-window.png
usr/share/doc/remeter/images/plot-dating.png
usr/share/doc/remeter/images/reconcile-window.png
usr/share/doc/remeter/images/web-reconcile.png
usr/share/doc/remeter/images/window-after-run.png
usr/share/doc/remeter/images/window-format-recovered.png
usr/share/doc/remeter/images/window-refused-name.png
usr/share/doc/remeter/images/window-start.png
usr/share/doc/remeter/manual.html
$(for size in 128 16 22 24 256 32 48 64; do
  echo "usr/share/icons/hicolor/${size}x${size}/apps/org.remeter.Remeter.png"
done)
usr/share/icons/hicolor/scalable/apps/org.remeter.Remeter.svg
usr/share/man/man1/remeter-cli.1
usr/share/man/man1/remeter.1
usr/share/metainfo/org.remeter.Remeter.metainfo.xml"
diff -u <(echo "$expected_layout") <(cd "$stage" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort) ||
  fail "the installed files differ from the expected layout (- expected, + installed)"
for program in remeter-cli remeter; do
  [ "$("$stage/usr/bin/$program" --version)" = "$program $version" ] || fail "$program --version is not $version"
done
grep -q "<release version=\"$version\"" "$stage/usr/share/metainfo/org.remeter.Remeter.metainfo.xml" ||
  fail "the metainfo has no release $version"
licence=$(sed -n 's|.*<project_license>\(.*\)</project_license>.*|\1|p' \
  "$stage/usr/share/metainfo/org.remeter.Remeter.metainfo.xml")
grep -qx "License: $licence" "$stage/usr/share/doc/remeter/copyright" ||
  fail "the copyright file does not name the metainfo's licence ($licence)"
# Each man page names every option its program's --help names, and its SYNOPSIS holds
# the usage of --help (every form, whole) and nothing else. Both are compared as man shows
# them, with each run of white space made one space, so that line breaks do not matter.
squeeze() { tr -s '[:space:]' ' ' | sed 's/^ //; s/ $//'; }
for program in remeter-cli remeter; do
  page=$(sed 's/\\-/-/g' "$stage/usr/share/man/man1/$program.1")
  help_text=$("$stage/usr/bin/$program" --help)
  for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$help_text" | sort -u); do
    grep -q -- "$option" <<<"$page" || fail "the man page $program.1 lacks $option"
  done
  usage=$(awk 'NF == 0 { done = 1 } !done { sub(/^Usage:/, ""); print }' <<<"$help_text" | squeeze)
  synopsis=$(LC_ALL=C MANWIDTH=1000 man -l "$stage/usr/share/man/man1/$program.1" | col -bx |
    awk '/^[^ ]/ { in_synopsis = ($0 == "SYNOPSIS"); next } in_synopsis' | squeeze)
  [ "$synopsis" = "$usage" ] ||
    fail "the SYNOPSIS of $program.1 is not the usage of --help:
  SYNOPSIS: $synopsis
  --help:   $usage"
done
checks=$((checks + 1))

echo "== The desktop entry and the metainfo"
desktop-file-validate "$stage/usr/share/applications/org.remeter.Remeter.desktop"
checks=$((checks + 1))
appstreamcli validate --no-net "$stage/usr/share/metainfo/org.remeter.Remeter.metainfo.xml"
checks=$((checks + 1))

echo "== The .deb: made, installed, run and removed"
rm -f build/remeter_*.deb
(cd build && cpack -G DEB >/dev/null)
deb=$(ls build/remeter_"$version"*_*.deb)
echo "$deb: Depends: $(dpkg-deb -f "$deb" Depends)"
if dpkg-query -W -f='${Status}' remeter 2>/dev/null | grep -q "install ok installed"; then
  fail "a remeter package is installed already; the test does not replace it"
fi
trap 'rm -rf "$stage"; $sudo apt-get remove -y --purge remeter >/dev/null 2>&1 || true' EXIT
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "./$deb" >/dev/null
# remeter's --version also shows that the package brought every Qt library it needs.
for program in remeter-cli remeter; do
  [ "$("/usr/bin/$program" --version)" = "$program $version" ] || fail "installed $program --version"
done
# The example comparison from the installed files, as the README shows it: the same report
# as the build's own program gives.
examples=/usr/share/doc/remeter/examples
[ -f "$examples/oak-original.rw" ] || fail "$examples is missing (does dpkg exclude /usr/share/doc here?)"
/usr/bin/remeter-cli --verification-format X "$examples/oak-original.rw" "$examples/oak-verification.rwl" \
  >"$stage/installed.ver"
build/app/remeter-cli --verification-format X "$examples/oak-original.rw" "$examples/oak-verification.rwl" |
  cmp - "$stage/installed.ver"
grep -q "ACCEPT\|REJECT" "$stage/installed.ver"
$sudo apt-get remove -y --purge remeter >/dev/null
[ ! -e /usr/bin/remeter-cli ]
checks=$((checks + 1))

echo "== The browser page: the WebAssembly build and the page in chromium (build-web)"
mkdir -p build-web
scripts/test-web.sh | tee build-web/test-summary.log
web=$(grep -c '^ok ' build-web/test-summary.log)

echo "== GCC at -O2: the core, the report and remeter-cli (build-o2)"
# GCC's warnings depend on the optimisation level: the Release build above is -O3, the
# clang builds below -O1 and -O2. This builds the plain C++ part at -O2 as well, where
# inlining lets the optimiser see the most; about a minute of CPU, so not the window.
cmake -S . -B build-o2 -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER=g++ -DCMAKE_CXX_FLAGS=-O2 \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DREMETER_BUILD_GUI=OFF -DREMETER_BUILD_TESTS=OFF -DREMETER_BUILD_BENCH=OFF
cmake --build build-o2 --target remeter-cli

echo "== The test suite under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan)"
# Built by clang, so that the whole tree is compiled by both compilers with warnings as
# errors. -O1 with line tables only: half the compile time of the normal build's flags,
# and still every stack trace with its lines. No benchmarks. Leaks fail a test too.
if [ -f build-asan/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++-14' build-asan/CMakeCache.txt; then
  rm -rf build-asan # made by another compiler
fi
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_CXX_FLAGS="-O1 -g1" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  -DREMETER_SANITIZE=ON -DREMETER_BUILD_BENCH=OFF
cmake --build build-asan
ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:check_initialization_order=1:detect_stack_use_after_return=1" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir build-asan --output-on-failure --parallel 2 | tee build-asan/ctest-summary.log

echo "== Fuzz targets, ${fuzz_seconds} s each (build-fuzz)"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DREMETER_FUZZ=ON -DREMETER_BUILD_GUI=OFF -DREMETER_BUILD_TESTS=OFF -DREMETER_BUILD_BENCH=OFF
# Only the fuzz targets: the rest of the tree (the command line, its man page) is built
# and tested above.
cmake --build build-fuzz --target fuzz_decadal fuzz_decadal_thou fuzz_trims fuzz_comparison \
  fuzz_heidelberg fuzz_tridas fuzz_compact fuzz_catras fuzz_besancon fuzz_sheffield fuzz_csv fuzz_automatic fuzz_plan
# Every seed and every input that once failed, once.
ctest --test-dir build-fuzz/fuzz --output-on-failure

# Runs one target; new inputs go to a working corpus in the build directory, never into
# the repository's seeds, and a finding is written under build-fuzz/findings/.
fuzz() {
  local target=$1
  mkdir -p "build-fuzz/corpus-work/$target" build-fuzz/findings
  if ! build-fuzz/fuzz/"$target" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=8192 -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$target-" \
      "build-fuzz/corpus-work/$target" "fuzz/corpus/$target" >"build-fuzz/findings/$target.log" 2>&1; then
    tail -n 60 "build-fuzz/findings/$target.log"
    echo "FUZZ FINDING in $target: see build-fuzz/findings/ (reproduce: build-fuzz/fuzz/$target FILE)"
    return 1
  fi
  grep -E "^stat::number_of_executed_units" "build-fuzz/findings/$target.log" | sed "s/^/$target: /"
}

if ((fuzz_seconds > 0)); then
  failed=0
  # Two at a time: the machine has two cores.
  for pair in "fuzz_decadal fuzz_decadal_thou" "fuzz_trims fuzz_comparison" "fuzz_heidelberg fuzz_tridas" \
    "fuzz_compact fuzz_catras" "fuzz_besancon fuzz_sheffield" "fuzz_csv fuzz_automatic" "fuzz_plan"; do
    pids=()
    for target in $pair; do
      fuzz "$target" &
      pids+=($!)
    done
    for pid in "${pids[@]}"; do
      wait "$pid" || failed=1
    done
  done
  ((failed == 0)) || exit 1
fi
# One closing line for the whole script: the tests of both suites, the checks of the
# installation and the package, the browser page's tests, and the fuzz targets.
suites=$(grep -h -o "tests failed out of [0-9]*" build/ctest-summary.log build/ctest-desktop-fonts.log \
  build-asan/ctest-summary.log |
  awk '{ n += $NF } END { print n + 0 }')
targets=0
if ((fuzz_seconds > 0)); then
  targets=$(ls fuzz/corpus | wc -l)
fi
# A test that cannot run here (a permission test run as root) is counted apart, so a skip
# never passes for a pass.
skipped=$(cat build/ctest-summary.log build/ctest-desktop-fonts.log build-asan/ctest-summary.log | grep -c '\*\*\*Skipped' || true)
echo "== All tests passed"
if ((skipped > 0)); then
  echo "$((suites - skipped + checks + web + targets)) passed, ${skipped} skipped, 0 failed"
else
  echo "$((suites + checks + web + targets)) passed, 0 failed"
fi
