#!/usr/bin/env bash
# Installs what is missing, builds Remeter and runs every test: the suite, the suite again
# under AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzz target for a while.
# Any failure or sanitizer finding fails the script.
#
#   FUZZ_SECONDS   how long each fuzz target runs (default 30; 0 runs only the seeds
#                  and the regression inputs)
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_seconds="${FUZZ_SECONDS:-30}"

scripts/install-deps.sh
scripts/build.sh
mkdir -p build
ctest --test-dir build --output-on-failure | tee build/ctest-summary.log

echo "== The test suite under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan)"
# -O1 with line tables only: half the compile time of the normal build's flags, and still
# every stack trace with its lines. No benchmarks. Leaks fail a test too.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O1 -g1" \
  -DREMETER_SANITIZE=ON -DREMETER_BUILD_BENCH=OFF
cmake --build build-asan
ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:check_initialization_order=1:detect_stack_use_after_return=1" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir build-asan --output-on-failure --parallel 2 | tee build-asan/ctest-summary.log

echo "== Fuzz targets, ${fuzz_seconds} s each (build-fuzz)"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DREMETER_FUZZ=ON -DREMETER_BUILD_GUI=OFF -DREMETER_BUILD_TESTS=OFF -DREMETER_BUILD_BENCH=OFF
cmake --build build-fuzz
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
  for pair in "fuzz_decadal fuzz_decadal_thou" "fuzz_trims fuzz_comparison"; do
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
# One closing line for the whole script: the tests of both suites and the fuzz targets.
suites=$(grep -h -o "tests failed out of [0-9]*" build/ctest-summary.log build-asan/ctest-summary.log |
  awk '{ n += $NF } END { print n + 0 }')
targets=0
if ((fuzz_seconds > 0)); then
  targets=$(ls fuzz/corpus | wc -l)
fi
echo "== All tests passed"
echo "$((suites + targets)) passed, 0 failed"
