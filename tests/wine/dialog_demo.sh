#!/usr/bin/env bash
# dialog-demo.exe end to end on Wine: opened over two files with a settings file of its own,
# Enter copies with the LastUsed pattern (and saves LastUsed), Esc closes (and saves nothing but
# the window position). Keys are real X input into a Wine desktop.
set -euo pipefail
: "${BUILD:?}" "${WINEPREFIX:?}" "${DISPLAY:?}"
# shellcheck source=scripts/wine-env.sh
source "$(dirname "$0")/../../scripts/wine-env.sh"
wine_env
bin=$BUILD/bin
work=$(mktemp -d)
demo_pid=
cleanup() {
  if [ -n "$demo_pid" ]; then kill "$demo_pid" 2>/dev/null || true; fi
  # The demo runs as a Wine process of its own; its command line names this run's folder.
  local pid
  for pid in $(pgrep -f -- "$(basename "$work")" || true); do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

printf 'one' >"$work/one.txt"
printf 'two' >"$work/two.log"
printf '[General]\r\nLastUsed=names\r\n[Patterns]\r\nFull=%%f\\r\\n\r\nNames=%%n%%e\\r\\n\r\n' \
  >"$work/Lstcraft.ini"
settings=$(winepath -w "$work/Lstcraft.ini" 2>/dev/null)
one=$(winepath -w "$work/one.txt" 2>/dev/null)
two=$(winepath -w "$work/two.log" 2>/dev/null)

# The demo's Wine desktop has the X screen's size. Wine 8 keeps one record of the display per
# prefix, which a desktop of another size rewrites as its own and which stays so after it ends:
# every later program of the session would see a screen, and a work area, of that size.
root=$(xwininfo -root)
screen=$(sed -n 's/^ *Width: *//p' <<<"$root")x$(sed -n 's/^ *Height: *//p' <<<"$root")

# Runs the demo, waits for its dialog, presses key $1, and leaves the output in $work/out.txt.
run_with_key() {
  local dialog=""
  (cd "$bin" && exec "$WINE64" explorer "/desktop=dialog-demo-test,$screen" dialog-demo.exe \
    --settings "$settings" "$one" "$two" >"$work/out.txt" 2>/dev/null </dev/null) &
  demo_pid=$!
  for _ in $(seq 150); do
    dialog=$(xdotool search --onlyvisible --name '^Listcraft$' 2>/dev/null | head -1 || true)
    [ -n "$dialog" ] && break
    sleep 0.2
  done
  [ -n "$dialog" ] || { echo "the dialog did not open"; return 1; }
  # A click on the dialog's title bar makes it the active window, which the keys go to.
  local x y width
  x=$(xwininfo -id "$dialog" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(xwininfo -id "$dialog" | sed -n 's/.*Absolute upper-left Y: *//p')
  width=$(xwininfo -id "$dialog" | sed -n 's/.*Width: *//p')
  local _try
  for _try in $(seq 10); do
    xdotool mousemove $((x + width / 2)) $((y + 8)) click 1 mousemove 0 0
    xdotool key "$1"
    for _ in $(seq 10); do grep -q '^selection' "$work/out.txt" && break; sleep 0.2; done
    grep -q '^selection' "$work/out.txt" && break
  done
  grep -q '^selection' "$work/out.txt" || { echo "the demo did not end after $1"; return 1; }
  kill "$demo_pid" 2>/dev/null || true
  wait "$demo_pid" 2>/dev/null || true
  demo_pid=
  tr -d '\r' <"$work/out.txt" | grep -v '^fixme' >"$work/result.txt"
}

expect_line() {
  grep -qxF -- "$1" "$work/result.txt" || { echo "missing line '$1' in:"; cat "$work/result.txt"; exit 1; }
}

run_with_key Return
expect_line 'result 1'
expect_line 'chosenPattern %n%e\r\n'
expect_line 'selection 2 names'
grep -q '^LastUsed=Names' "$work/Lstcraft.ini" || { echo "LastUsed not saved"; cat "$work/Lstcraft.ini"; exit 1; }
grep -q '^WindowPos=' "$work/Lstcraft.ini" || { echo "WindowPos not saved"; exit 1; }

sed -i 's/^LastUsed=.*/LastUsed=Full/' "$work/Lstcraft.ini"
before=$(grep -v '^WindowPos=' "$work/Lstcraft.ini")
run_with_key Escape
expect_line 'result 2'
expect_line 'chosenPattern '
after=$(grep -v '^WindowPos=' "$work/Lstcraft.ini")
[ "$before" = "$after" ] || { echo "Close changed the settings"; exit 1; }
echo "dialog-demo: Copy and Close as expected"
