#!/usr/bin/env bash
# One real file manager end to end: Thunar, on a virtual display with a session bus of its own,
# shows a folder of two files; xdotool selects both, opens the right-click menu, goes into the
# Listcraft submenu that listcraft --setup made and chooses an entry; the clipboard then holds
# the names. Then the submenu's last entry, Patterns…: the pattern dialog opens on the
# selection, a row is chosen from the keyboard and copied, and the clipboard holds its text.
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
# A few patterns of the user's own (no new ones merged), so that the dialog's rows are known.
settings=$XDG_CONFIG_HOME/Morvalin/Lstcraft/Lstcraft.ini
mkdir -p "$(dirname "$settings")"
printf '[General]\nVersion=99\nLastUsed=Full paths\n[Patterns]\nFull paths=%%f\\n\nNames=%%n%%e\\n\nSizes=%%n%%e %%s\\n\n' \
  >"$settings"
"$program" --setup >"$tmp/setup.log" || fail "listcraft --setup failed"
dialog=$(dirname "$program")/listcraft-dialog
[ -x "$dialog" ] || echo "thunar_menu: no listcraft-dialog beside $program: its part is left out"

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
# Listcraft submenu (Thunar puts custom actions just above Properties) and walks `downs`
# items down in it (a negative number: that many up, from the first to the last and on).
open_submenu() {
  local downs=$1
  xdotool mousemove 600 420 click 1
  sleep 0.3
  xdotool key ctrl+a
  sleep 0.3
  xdotool key shift+F10
  sleep 0.8
  xdotool key Up Up Right
  sleep 0.5
  if [ "$downs" -ge 0 ]; then
    for _ in $(seq "$downs"); do xdotool key Down; done
  else
    for _ in $(seq $((-downs))); do xdotool key Up; done
  fi
}
# Chooses the entry `downs` down in the submenu; then reads the clipboard.
choose() {
  printf 'stale' | xclip -selection clipboard -i
  open_submenu "$1"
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

if [ -x "$dialog" ]; then
  echo "thunar_menu: Listcraft > Patterns… opens the dialog on the selection; Sizes is copied"
  printf 'stale' | xclip -selection clipboard -i
  found=
  for attempt in 1 2 3; do
    open_submenu -1
    xdotool key Return
    for _ in $(seq 100); do
      found=$(xdotool search --name '^Listcraft$' 2>/dev/null | head -1) && [ -n "$found" ] && break
      sleep 0.1
    done
    [ -n "$found" ] && break
    echo "  attempt $attempt: no dialog"
    xdotool key Escape Escape
  done
  [ -n "$found" ] || fail "Patterns… opened no dialog"
  sleep 1  # the list is filled and shown
  # Without a window manager, the dialog takes the keyboard when it is given it.
  xdotool windowfocus --sync "$found"
  # Full paths, the last used, is selected: two rows down is Sizes; Enter copies.
  xdotool key --delay 150 Down Down Return
  for _ in $(seq 100); do
    [ "$(xclip -o -selection clipboard 2>/dev/null)" != stale ] && break
    sleep 0.1
  done
  xclip -o -selection clipboard >"$tmp/clip"
  cmp -s "$tmp/clip" <(printf 'one.txt 1\ntwo words.txt 2\n') ||
    fail "the dialog's copy: the clipboard holds '$(cat "$tmp/clip")'"
  tr -d '\r' <"$settings" | grep -qx 'LastUsed=Sizes' || fail "the dialog did not keep LastUsed: $(cat "$settings")"
  for _ in $(seq 50); do
    [ -z "$(xdotool search --name '^Listcraft$' 2>/dev/null)" ] && break
    sleep 0.1
  done
  [ -z "$(xdotool search --name '^Listcraft$' 2>/dev/null)" ] || fail "the dialog stays open after Copy"
fi
echo "thunar_menu: all passed"
