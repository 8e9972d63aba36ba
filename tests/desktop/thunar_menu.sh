#!/usr/bin/env bash
# One real file manager end to end: Thunar, on a virtual display with a session bus of its own,
# shows a folder of two files; xdotool selects both, opens the right-click menu, goes into the
# Listcraft submenu that listcraft --setup made and chooses an entry; the clipboard then holds
# the names.
# Usage: thunar_menu.sh PATH-OF-LISTCRAFT
set -euo pipefail
# shellcheck source=scripts/virtual-display.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/virtual-display.sh"
program=$(realpath "${1:?the listcraft program}")
for tool in thunar dbus-run-session xdotool xclip Xvfb; do
  command -v "$tool" >/dev/null || { echo "thunar_menu: $tool is missing (scripts/deps installs it)"; exit 1; }
done
tmp=$(mktemp -d)
xvfb=
session=
cleanup() {
  if [ -s "$tmp/thunar.pid" ]; then kill "$(cat "$tmp/thunar.pid")" 2>/dev/null || true; fi
  [ -z "$session" ] || wait "$session" 2>/dev/null || true
  [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; }
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -e "$tmp/thunar.log" ] && { echo "--- thunar"; tail -5 "$tmp/thunar.log"; }
  exit 1
}

export HOME=$tmp/home XDG_DATA_HOME=$tmp/home/data XDG_CONFIG_HOME=$tmp/home/config
export XDG_CACHE_HOME=$tmp/home/cache
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
mkdir -p "$HOME" "$tmp/pick"
printf 1 >"$tmp/pick/one.txt"
printf 22 >"$tmp/pick/two words.txt"
"$program" --setup >/dev/null || fail "listcraft --setup failed"

virtual_display_start 1024x768x24 || fail "Xvfb did not start"
xvfb=$VIRTUAL_DISPLAY_PID
export DISPLAY=$VIRTUAL_DISPLAY

echo "thunar_menu: Thunar shows $tmp/pick"
# shellcheck disable=SC2016 # expanded by the inner shell
dbus-run-session -- sh -c 'thunar "$1" >"$2/thunar.log" 2>&1 & echo $! >"$2/thunar.pid"; wait' \
  sh "$tmp/pick" "$tmp" </dev/null >/dev/null 2>&1 &
session=$!
window=
for _ in $(seq 150); do
  window=$(xdotool search --name '^pick' 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || fail "no Thunar window"
sleep 1  # the folder's files are listed after the window maps

# Selects both files, opens the menu of the selection from the keyboard, goes up to the
# Listcraft submenu (Thunar puts custom actions just above Properties), walks `downs` items
# down in it and chooses that one; then reads the clipboard.
choose() {
  local downs=$1
  printf 'stale' | xclip -selection clipboard -i
  xdotool mousemove 600 420 click 1
  sleep 0.3
  xdotool key ctrl+a
  sleep 0.3
  xdotool key shift+F10
  sleep 0.8
  xdotool key Up Up Right
  sleep 0.5
  for _ in $(seq "$downs"); do xdotool key Down; done
  xdotool key Return
  for _ in $(seq 50); do
    [ "$(xclip -o -selection clipboard 2>/dev/null)" != stale ] && break
    sleep 0.1
  done
  xclip -o -selection clipboard >"$tmp/clip"
}
expect() {  # entry position in the submenu, the text expected, a name for it
  for attempt in 1 2 3; do
    choose "$1"
    cmp -s "$tmp/clip" <(printf '%s' "$2") && return 0
    echo "  attempt $attempt: the clipboard holds '$(cat "$tmp/clip")'"
    xdotool key Escape Escape
  done
  fail "$3: the clipboard holds '$(cat "$tmp/clip")'"
}

echo "thunar_menu: Listcraft > Copy names"
expect 0 "$tmp/pick/one.txt"$'\n'"$tmp/pick/two words.txt"$'\n' "Copy names"
echo "thunar_menu: Listcraft > Names"
expect 2 $'one.txt\ntwo words.txt\n' "Names"
echo "thunar_menu: all passed"
