#!/usr/bin/env bash
# Configures, builds and runs every test; the docs_pictures tests among them
# render the page screenshots into <build>/page-screenshots and fail on a
# picture in docs/ that differs from its render or on a clipped text.
# BUILD_DIR overrides the build tree.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
jobs="${JOBS:-$(nproc)}"
. scripts/ccache-env.sh
export TZ="${TZ:-Asia/Shanghai}"
export QT_QPA_PLATFORM=offscreen
cmake -S . -B "$build_dir" -G Ninja
cmake --build "$build_dir" -j "$jobs"
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"

