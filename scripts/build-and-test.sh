#!/usr/bin/env bash
# Configures, builds and runs every test, then renders the page screenshots
# once into the build tree (docs/ is updated by hand from there). BUILD_DIR
# overrides the build tree.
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

cmake --build "$build_dir" -j "$jobs" --target veldrun_page_screenshots
shots="$build_dir/page-screenshots"
mkdir -p "$shots"
"$build_dir/veldrun_client/veldrun_page_screenshots" "$shots"
for theme in light dark; do
  for name in shell-narrow shell-wide; do
    test -s "$shots/$name-$theme.png" || { echo "missing screenshot $name-$theme.png" >&2; exit 1; }
  done
done
