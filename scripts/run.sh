#!/usr/bin/env bash
# Runs the app. With VELDRUN_API_BASE_URL set it talks to that service;
# otherwise it builds and starts the local service double on 127.0.0.1, points
# the app at it and stops the double when the app exits. Arguments go to the
# app, e.g. --start-route '/share-result?d=...' opens that location first.
#   PORT=8787 (0 picks a free port), LATENCY_MS=400 (the double holds every
#   reply back so long, as a distant service would), BUILD_DIR=build-run,
#   JOBS=<cores>
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build-run}"
jobs="${JOBS:-$(nproc)}"
port="${PORT:-8787}"

bash scripts/install-deps.sh
cmake -S . -B "$build_dir" -G Ninja -DVELDRUN_BUILD_TESTS=OFF -DVELDRUN_BUILD_BENCH=OFF
if [ -n "${VELDRUN_API_BASE_URL:-}" ]; then
  cmake --build "$build_dir" -j "$jobs" --target veldrun_client
  exec "$build_dir/veldrun_client/veldrun_client" --api-base-url "$VELDRUN_API_BASE_URL" "$@"
fi
cmake --build "$build_dir" -j "$jobs" --target service_double_server veldrun_client

log="$(mktemp)"
double_pid=""
cleanup() {
  if [ -n "$double_pid" ] && kill -0 "$double_pid" 2>/dev/null; then
    kill -TERM "$double_pid" 2>/dev/null || true
    wait "$double_pid" 2>/dev/null || true
  fi
  rm -f "$log"
}
trap cleanup EXIT INT TERM

double_args=(--port "$port")
if [ -n "${LATENCY_MS:-}" ]; then
  double_args+=(--latency-ms "$LATENCY_MS")
fi
"$build_dir/testing/service_double/service_double_server" "${double_args[@]}" >"$log" 2>&1 &
double_pid=$!

# Wait for "listening on <address>".
base_url=""
for _ in $(seq 1 100); do
  base_url="$(sed -n 's/^listening on //p' "$log" | head -n1)"
  [ -n "$base_url" ] && break
  if ! kill -0 "$double_pid" 2>/dev/null; then
    echo "the service double did not start:" >&2
    cat "$log" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$base_url" ]; then
  echo "the service double did not report its address" >&2
  exit 1
fi
echo "service double at $base_url"
grep -m1 '^demo sign-in: ' "$log" || true
grep -m1 '^every reply held back ' "$log" || true

VELDRUN_API_BASE_URL="$base_url" "$build_dir/veldrun_client/veldrun_client" --api-base-url "$base_url" "$@"
