#!/usr/bin/env bash
# Configures, builds and runs every test. BUILD_DIR overrides the build tree.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
jobs="${JOBS:-$(nproc)}"
export TZ="${TZ:-Asia/Shanghai}"
export QT_QPA_PLATFORM=offscreen
cmake -S . -B "$build_dir" -G Ninja
cmake --build "$build_dir" -j "$jobs"
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"
