#!/usr/bin/env bash
# The Wayland road for real: a Weston compositor on the test's own Xvfb (its X11 back end), the
# real wl-copy: listcraft copies names in any language, and wl-paste -n gives back the exact
# bytes; a second copy takes the selection over; with wl-copy missing the copy fails and says
# so, and the selection keeps what it had. The wl-copy processes that serve the selection are
# found by the process group that listcraft starts each tool in (a wrapper on PATH writes the
# group's number, its own PID, before it becomes the real wl-copy) and stopped by their PIDs.
# Usage: wayland_clipboard.sh PATH-OF-LISTCRAFT
set -euo pipefail
# shellcheck source=scripts/virtual-display.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/virtual-display.sh"
program=$(realpath "${1:?the listcraft program}")
tmp=$(mktemp -d)
weston_pid=
fail() {
  echo "FAIL: $*"
  [ ! -s "$tmp/weston.log" ] || { echo "--- weston"; tail -5 "$tmp/weston.log"; }
  exit 1
}
for tool in weston wl-copy wl-paste Xvfb; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps installs it)"
done
real_wl_copy=$(command -v wl-copy)
wl_paste=$(command -v wl-paste)

# servers: the PIDs of the processes in the groups of the wl-copy runs so far, one a line.
servers() {
  local group stat rest
  [ -s "$tmp/groups" ] || return 0
  for stat in /proc/[0-9]*/stat; do
    rest=$(cat "$stat" 2>/dev/null) || continue
    rest=${rest##*) } # behind the command's name, which may hold spaces and parentheses
    read -r _ _ group _ <<<"$rest"
    if grep -qx "$group" "$tmp/groups"; then
      stat=${stat#/proc/}
      echo "${stat%/stat}"
    fi
  done
}
# stop_servers: stops the wl-copy processes that serve our selections, by their PIDs; true
# when none is left.
stop_servers() {
  local pid left
  for pid in $(servers); do kill "$pid" 2>/dev/null || true; done
  for _ in $(seq 50); do
    left=$(servers)
    [ -z "$left" ] && return 0
    sleep 0.1
  done
  echo "wl-copy processes still running: $left"
  return 1
}
cleanup() {
  stop_servers >/dev/null || true
  [ -z "$weston_pid" ] || { kill "$weston_pid" 2>/dev/null || true; wait "$weston_pid" 2>/dev/null || true; }
  [ -z "${VIRTUAL_DISPLAY_PID:-}" ] ||
    { kill "$VIRTUAL_DISPLAY_PID" 2>/dev/null || true; wait "$VIRTUAL_DISPLAY_PID" 2>/dev/null || true; }
  rm -rf "$tmp"
}
trap cleanup EXIT

virtual_display_start 1024x768x24 || fail "no Xvfb"
export XDG_RUNTIME_DIR=$tmp/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The kiosk shell needs no client of its own; pixman draws without a GPU. Up to 30 s to start
# on a loaded machine.
DISPLAY=$VIRTUAL_DISPLAY weston --backend=x11-backend.so --shell=kiosk-shell.so --use-pixman \
  --idle-time=0 --socket=wayland-listcraft >"$tmp/weston.log" 2>&1 </dev/null &
weston_pid=$!
for _ in $(seq 600); do
  [ -S "$XDG_RUNTIME_DIR/wayland-listcraft" ] && break
  kill -0 "$weston_pid" 2>/dev/null || fail "weston ended at start"
  sleep 0.05
done
[ -S "$XDG_RUNTIME_DIR/wayland-listcraft" ] || fail "weston made no socket"
export WAYLAND_DISPLAY=wayland-listcraft
unset DISPLAY # only the Wayland road: xclip and xsel are not chosen without it

mkdir -p "$tmp/bin" "$tmp/none" "$tmp/files" "$tmp/config"
printf '#!/bin/sh\necho $$ >>%q\nexec %q "$@"\n' "$tmp/groups" "$real_wl_copy" >"$tmp/bin/wl-copy"
chmod +x "$tmp/bin/wl-copy"
export XDG_CONFIG_HOME=$tmp/config
cd "$tmp/files"
names=($'caf\u00e9.txt' $'\u65e5\u672c\u8a9e \u30d5\u30a1\u30a4\u30eb.md' $'\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac'
  $'\u0440\u0443\u0441\u0441\u043a\u0438\u0439 (1)' $'emoji \U0001F600' $'\u05e2\u05d1\u05e8\u05d9\u05ea' "it's \"q\" & \$x")
for name in "${names[@]}"; do printf x >"$name"; done

# paste: the selection's bytes, as wl-paste -n gives them (no newline added), in $tmp/pasted.
paste() { timeout 10 "$wl_paste" -n >"$tmp/pasted" 2>"$tmp/paste.err" || fail "wl-paste: $(cat "$tmp/paste.err")"; }

echo "wayland_clipboard: names in any language through wl-copy, back through wl-paste -n"
PATH=$tmp/bin:$PATH "$program" -p '%n%e|%s\n' "${names[@]}" 2>"$tmp/err" ||
  fail "the copy ended with $?: $(cat "$tmp/err")"
printf '%s|1\n' "${names[@]}" >"$tmp/want"
paste
cmp "$tmp/want" "$tmp/pasted" || fail "pasted $(od -c "$tmp/pasted" | head -5)"
[ -n "$(servers)" ] || fail "no wl-copy process serves the selection"
"$program" -o -p '%n%e|%s\n' "${names[@]}" >"$tmp/stdout"
cmp "$tmp/stdout" "$tmp/pasted" || fail "-o and the clipboard differ"

echo "wayland_clipboard: a second copy takes the selection over (full paths, the default pattern)"
PATH=$tmp/bin:$PATH "$program" "${names[0]}" "${names[1]}" 2>"$tmp/err" ||
  fail "the copy ended with $?: $(cat "$tmp/err")"
printf '%s\n' "$tmp/files/${names[0]}" "$tmp/files/${names[1]}" >"$tmp/want"
paste
cmp "$tmp/want" "$tmp/pasted" || fail "pasted $(od -c "$tmp/pasted" | head -5)"

echo "wayland_clipboard: with wl-copy missing the copy fails and says so"
status=0
PATH=$tmp/none "$program" "${names[2]}" 2>"$tmp/err" || status=$?
[ "$status" -eq 1 ] || fail "the copy without wl-copy ended with $status"
grep -qF "WAYLAND_DISPLAY is set but wl-copy is not on PATH" "$tmp/err" || fail "said: $(cat "$tmp/err")"
paste
cmp "$tmp/want" "$tmp/pasted" || fail "the failed copy changed the selection: $(od -c "$tmp/pasted" | head -3)"

echo "wayland_clipboard: the wl-copy processes stopped by their PIDs"
stop_servers || fail "a wl-copy process did not stop"
echo "wayland_clipboard: all passed"
