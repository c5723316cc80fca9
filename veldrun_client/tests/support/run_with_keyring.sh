#!/bin/sh
# Runs a test command under a fresh HOME with a chosen secret backend:
#   keyring  a private D-Bus session with an unlocked gnome-keyring
#   none     a session bus address that leads nowhere (no backend at all)
# Used by the keychain tests, which skip when not run this way.
set -eu
mode=$1
shift
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
  XDG_CACHE_HOME="$home/.cache" VELDRUN_SECRET_BACKEND="$mode"
unset XDG_RUNTIME_DIR
case "$mode" in
keyring)
  dbus-run-session -- sh -c '
    printf testpass | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    exec "$@"' sh "$@"
  ;;
none)
  DBUS_SESSION_BUS_ADDRESS="unix:path=$home/no-bus" "$@"
  ;;
*)
  echo "unknown mode: $mode" >&2
  exit 2
  ;;
esac
