#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
# Quick when everything is already there; runs unattended.
set -euo pipefail

packages=(
  # toolchain
  cmake ninja-build g++ ccache lld pkg-config git python3
  # Qt 6 and friends
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-svg-dev qt6-charts-dev
  qt6-httpserver-dev qt6-websockets-dev
  qcoro-qt6-dev qtkeychain-qt6-dev
  libgl-dev libxkbcommon-dev
  # libraries
  libgmp-dev nlohmann-json3-dev libsimdjson-dev libqrencode-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libzbar-dev
  # secret-service backend for the keychain test, fonts (text, colour emoji
  # and Material icons)
  gnome-keyring dbus dbus-x11 libsecret-tools
  fonts-dejavu-core fonts-noto-cjk fonts-noto-color-emoji fonts-material-design-icons-iconfont
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
