#!/usr/bin/env bash
# Runs a Python driver of listcraft-dialog through the accessibility bus: on a virtual display
# with a window manager (which gives the dialog the keyboard focus) and a session bus of the
# test's own, where the accessibility bus starts on demand.
# Usage: gtk_dialog.sh DRIVER.py ARGS...
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source=scripts/virtual-display.sh
source "$here/../../scripts/virtual-display.sh"
driver=${1:?the driver script}
shift
# Debian's own Python: another python3 first on PATH lacks the accessibility module.
python=/usr/bin/python3
for tool in Xvfb openbox dbus-run-session xdotool xclip; do
  command -v "$tool" >/dev/null || { echo "gtk_dialog: $tool is missing (scripts/deps installs it)"; exit 1; }
done
"$python" -c 'import pyatspi' 2>/dev/null ||
  { echo "gtk_dialog: $python has no pyatspi (python3-pyatspi; scripts/deps installs it)"; exit 1; }

xvfb=
wm=
cleanup() {
  [ -z "$wm" ] || { kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true; }
  [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; }
}
trap cleanup EXIT
virtual_display_start 1024x768x24 || { echo "gtk_dialog: Xvfb did not start"; exit 1; }
xvfb=$VIRTUAL_DISPLAY_PID
export DISPLAY=$VIRTUAL_DISPLAY
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS NO_AT_BRIDGE
openbox --sm-disable >/dev/null 2>&1 </dev/null &
wm=$!
# GTK's allocations that live until the process ends are no leak of ours.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
export GTK_THEME=Adwaita
dbus-run-session -- "$python" "$driver" "$@" 2> >(grep -v -e 'Failed to set fd limit' -e 'Activating service' -e 'Successfully activated' -e 'SpiRegistry daemon' >&2)
