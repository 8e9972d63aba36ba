#!/usr/bin/env bash
# Runs that start their virtual X servers at the same moment each get a display of their own,
# served by the Xvfb that they started.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=scripts/virtual-display.sh
source "$root/scripts/virtual-display.sh"

sessions=4
work=$(mktemp -d)
starters=()
cleanup() {
  touch "$work/stop"
  local pid
  for pid in "${starters[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

# serves PID N: true when process PID holds the listening socket of display N.
serves() {
  local inode
  while read -r inode; do
    if find "/proc/$1/fd" -lname "socket:\[$inode\]" 2>/dev/null | grep -q .; then return 0; fi
  done < <(awk -v path="/tmp/.X11-unix/X$2" \
             '($8 == path || $8 == "@" path) && $4 == "00010000" { print $7 }' /proc/net/unix)
  return 1
}

# session I: starts a server, writes "DISPLAY PID" to $work/I, holds it until $work/stop exists.
session() {
  virtual_display_start 640x480x24 || { echo "none" >"$work/$1"; return 0; }
  echo "$VIRTUAL_DISPLAY $VIRTUAL_DISPLAY_PID" >"$work/$1.part"
  mv "$work/$1.part" "$work/$1"
  while [ ! -e "$work/stop" ]; do sleep 0.05; done
  kill "$VIRTUAL_DISPLAY_PID" 2>/dev/null || true
  wait "$VIRTUAL_DISPLAY_PID" 2>/dev/null || true
}
for i in $(seq "$sessions"); do
  session "$i" &
  starters+=("$!")
done
for i in $(seq "$sessions"); do
  for _ in $(seq 600); do [ -e "$work/$i" ] && break; sleep 0.05; done
  [ -e "$work/$i" ] || fail "session $i did not start within 30 s"
done

displays=()
for i in $(seq "$sessions"); do
  read -r display pid <"$work/$i"
  [ "$display" != none ] || fail "session $i could not start Xvfb"
  kill -0 "$pid" 2>/dev/null || fail "session $i: its Xvfb ($pid) is not running, yet it uses $display"
  serves "$pid" "${display#:}" || fail "session $i: $display is not served by its own Xvfb ($pid)"
  displays+=("$display")
done
[ "$(printf '%s\n' "${displays[@]}" | sort -u | wc -l)" -eq "$sessions" ] ||
  fail "sessions share displays: ${displays[*]}"
echo "pass: ${displays[*]}"
