#!/usr/bin/env bash
# Configures, builds and runs every test. BUILD_DIR overrides the build tree.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
jobs="${JOBS:-$(nproc)}"
# ccache keys on paths relative to this base, so a clone in another folder
# hits the objects an earlier build on this machine left.
if [ -z "${CCACHE_BASEDIR:-}" ]; then
  parent="$(dirname "$PWD")"
  if [ "$parent" = "/" ]; then parent="$PWD"; fi
  export CCACHE_BASEDIR="$parent"
fi
export TZ="${TZ:-Asia/Shanghai}"
export QT_QPA_PLATFORM=offscreen
cmake -S . -B "$build_dir" -G Ninja
cmake --build "$build_dir" -j "$jobs"
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"
