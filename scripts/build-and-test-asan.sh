#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer
# (-O1 -g1, test sources at -O0; no benchmarks or examples) and runs them; any report (an error,
# undefined behaviour, a leak) fails. BUILD_DIR overrides the build tree.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build-asan}"
jobs="${JOBS:-$(nproc)}"
. scripts/ccache-env.sh
# With -g ccache would key on the build folder too; the debug info's folder
# may then name the tree that first built an object.
export CCACHE_NOHASHDIR=1
export TZ="${TZ:-Asia/Shanghai}"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:check_initialization_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$PWD/testing/sanitizers/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
cmake -S . -B "$build_dir" -G Ninja -DVELDRUN_SANITIZE=ON \
  -DVELDRUN_BUILD_BENCH=OFF -DVELDRUN_BUILD_EXAMPLES=OFF -DVELDRUN_CHECK_HEADERS=OFF
cmake --build "$build_dir" -j "$jobs"
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"
