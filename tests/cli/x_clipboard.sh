#!/usr/bin/env bash
# The X road for real: listcraft owns the CLIPBOARD selection of the test's own Xvfb itself, with
# no clipboard program on PATH, and the real xclip reads it back: names in any language with
# CR LF, byte for byte, as UTF8_STRING, STRING and TEXT, and the targets offered; a text of
# 18 MiB, served by a program of its own (listcraft --serve-x-clipboard) in pieces (INCR). The
# process that serves the selection keeps nothing of the caller's (a captured output ends at
# once; its own session, the root folder, no descriptor but /dev/null and the X connection) and
# ends when another program takes the clipboard and when the X server ends. A display that asks
# for a cookie is served with the one XAUTHORITY names and refuses the copy without it; one that
# cannot be reached, with no clipboard program, fails the copy and says both. The serving
# processes are found by a variable planted in their environment, and stopped by their PIDs.
# Usage: x_clipboard.sh PATH-OF-LISTCRAFT
set -euo pipefail
# shellcheck source=scripts/virtual-display.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/virtual-display.sh"
program=$(realpath "${1:?the listcraft program}")
tmp=$(mktemp -d)
mark="x-clipboard-$$-$RANDOM$RANDOM"
xvfb=
locked=
fail() {
  echo "FAIL: $*"
  [ ! -s "$tmp/err" ] || { echo "--- stderr"; head -5 "$tmp/err"; }
  exit 1
}
for tool in Xvfb xclip; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps installs it)"
done
xclip=$(command -v xclip)
timeout=$(command -v timeout) # run with PATH emptied

# servers: the PIDs of the processes that hold our mark in their environment, one a line.
servers() {
  local file pid
  for file in /proc/[0-9]*/environ; do
    pid=${file#/proc/}
    pid=${pid%/environ}
    grep -qzx "LISTCRAFT_TEST_MARK=$mark" "$file" 2>/dev/null && echo "$pid"
  done
  return 0
}
# gone PID...: true once none of the processes is left (or only as a zombie), within 10 s.
gone() {
  local pid state
  for _ in $(seq 200); do
    state=
    for pid in "$@"; do
      state=$state$(sed -n 's/^[0-9]* (.*) \([^Z]\).*/\1/p' "/proc/$pid/stat" 2>/dev/null || true)
    done
    [ -z "$state" ] && return 0
    sleep 0.05
  done
  return 1
}
cleanup() {
  local pid
  for pid in $(servers); do kill "$pid" 2>/dev/null || true; done
  for pid in $xvfb $locked; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$tmp"
}
trap cleanup EXIT

mkdir -p "$tmp/files" "$tmp/empty"
printf 1 >"$tmp/files/naïve 名前.txt"
printf 22 >"$tmp/files/b"
virtual_display_start 640x480x24 || fail "Xvfb did not start"
xvfb=$VIRTUAL_DISPLAY_PID
# copy ARGS...: listcraft with no clipboard program on PATH, its output captured (the copy must
# not wait for the process that stays to serve the selection), within 20 s.
copy() {
  rc=0
  out=$(env PATH="$tmp/empty" DISPLAY="$VIRTUAL_DISPLAY" LISTCRAFT_TEST_MARK="$mark" \
    "$timeout" 20 "$program" "$@" 2>"$tmp/err") || rc=$?
}
paste() { DISPLAY="$VIRTUAL_DISPLAY" timeout 10 "$xclip" -o -selection clipboard "$@"; }

echo "x_clipboard: names in any language with CR LF, read back as each text target"
copy -p '%f\r\n' "$tmp/files/naïve 名前.txt" "$tmp/files/b"
[ "$rc" -eq 0 ] || fail "the copy ended with $rc"
[ -z "$out" ] || fail "the copy wrote: $out"
printf '%s\r\n' "$tmp/files/naïve 名前.txt" "$tmp/files/b" >"$tmp/expected"
for target in UTF8_STRING STRING TEXT 'text/plain;charset=utf-8'; do
  paste -t "$target" >"$tmp/got" || fail "xclip -o -t $target failed"
  cmp -s "$tmp/expected" "$tmp/got" || fail "$target: the selection holds '$(cat "$tmp/got")'"
done
paste -t TARGETS >"$tmp/targets" || fail "xclip -o -t TARGETS failed"
for target in TARGETS TIMESTAMP UTF8_STRING STRING TEXT 'text/plain;charset=utf-8'; do
  grep -qxF "$target" "$tmp/targets" || fail "$target is not offered: $(tr '\n' ' ' <"$tmp/targets")"
done

echo "x_clipboard: the serving process keeps nothing of the caller's"
mapfile -t first < <(servers)
[ ${#first[@]} -eq 1 ] || fail "not one process serves the selection: ${first[*]}"
pid=${first[0]}
[ "$(readlink "/proc/$pid/cwd")" = / ] || fail "the server works in $(readlink "/proc/$pid/cwd")"
stat=$(cat "/proc/$pid/stat")
read -r _ _ _ session _ <<<"${stat##*) }"
[ "$session" = "$pid" ] || fail "the server is not in a session of its own ($session)"
for fd in /proc/"$pid"/fd/*; do
  target=$(readlink "$fd")
  case ${fd##*/}:$target in
    [012]:/dev/null | [3-9]:socket:* | [1-9][0-9]:socket:*) ;;
    *) fail "the server holds ${fd##*/} -> $target" ;;
  esac
done
[ "$(find "/proc/$pid/fd" -lname 'socket:*' | wc -l)" -eq 1 ] || fail "the server holds more than its X connection"

echo "x_clipboard: a new copy takes over, and the one before ends"
copy -p '%n%e' "$tmp/files/b"
[ "$rc" -eq 0 ] || fail "the second copy ended with $rc"
[ "$(paste)" = b ] || fail "the second copy: the selection holds '$(paste)'"
gone "$pid" || fail "the first server ($pid) did not end when the clipboard was taken"

echo "x_clipboard: a text of 18 MiB, from a program of its own, in pieces"
# Longer than the X server's largest request (16 MiB with BIG-REQUESTS), which only INCR carries.
awk -v name="$tmp/files/b" 'BEGIN { n = 18 * 1024 * 1024 / (length(name) + 2); for (i = 0; i <= n; i++) print name }' >"$tmp/names"
rc=0
env PATH="$tmp/empty" LISTCRAFT_TEST_MARK="$mark" "$program" -o -p '%f\r\n' - <"$tmp/names" >"$tmp/expected" || rc=$?
{ [ "$rc" -eq 0 ] && [ "$(stat -c %s "$tmp/expected")" -gt $((18 * 1024 * 1024)) ]; } || fail "-o of the long list ended with $rc"
rc=0
env PATH="$tmp/empty" DISPLAY="$VIRTUAL_DISPLAY" LISTCRAFT_TEST_MARK="$mark" \
  "$timeout" 20 "$program" -p '%f\r\n' - <"$tmp/names" >"$tmp/out" 2>"$tmp/err" || rc=$?
[ "$rc" -eq 0 ] || fail "the long copy ended with $rc"
paste >"$tmp/got" || fail "xclip -o of the long text failed"
cmp -s "$tmp/expected" "$tmp/got" || fail "the long text differs ($(stat -c %s "$tmp/got") bytes read)"
mapfile -t long < <(servers)
[ ${#long[@]} -eq 1 ] || fail "not one process serves the long text: ${long[*]}"
tr '\0' ' ' <"/proc/${long[0]}/cmdline" | grep -q -- '--serve-x-clipboard' ||
  fail "the long text is not served by a program of its own: $(tr '\0' ' ' <"/proc/${long[0]}/cmdline")"

echo "x_clipboard: another program takes the clipboard, and ours ends"
printf 'theirs' | DISPLAY="$VIRTUAL_DISPLAY" "$xclip" -selection clipboard -i
gone "${long[0]}" || fail "the server (${long[0]}) did not end when xclip took the clipboard"
[ "$(paste)" = theirs ] || fail "xclip's text is not the selection's: '$(paste)'"

echo "x_clipboard: the X server ends, and so does the process that served it"
copy -p '%n%e' "$tmp/files/b"
[ "$rc" -eq 0 ] || fail "the copy before the end ended with $rc"
mapfile -t last < <(servers)
[ ${#last[@]} -eq 1 ] || fail "not one process serves the selection: ${last[*]}"
kill "$xvfb"
wait "$xvfb" 2>/dev/null || true
xvfb=
gone "${last[0]}" || fail "the server (${last[0]}) outlived the X server"

echo "x_clipboard: a display that asks for a cookie, with it and without it"
# An Xauthority entry for any display (family FamilyWild, no address, no number), as a desktop's
# display manager gives its session one for its own.
{ printf '\377\377\000\000\000\000\000\022MIT-MAGIC-COOKIE-1\000\020'; head -c 16 /dev/urandom; } >"$tmp/cookie"
Xvfb -displayfd 3 -auth "$tmp/cookie" -nolisten tcp -screen 0 640x480x24 3>"$tmp/locked-display" >/dev/null 2>&1 </dev/null &
locked=$!
for _ in $(seq 200); do
  grep -q '^[0-9][0-9]*$' "$tmp/locked-display" 2>/dev/null && break
  kill -0 "$locked" 2>/dev/null || fail "the Xvfb with a cookie did not start"
  sleep 0.05
done
display=:$(head -1 "$tmp/locked-display")
rc=0
env PATH="$tmp/empty" DISPLAY="$display" XAUTHORITY="$tmp/cookie" LISTCRAFT_TEST_MARK="$mark" \
  "$timeout" 20 "$program" -p '%n%e' "$tmp/files/b" >"$tmp/out" 2>"$tmp/err" || rc=$?
[ "$rc" -eq 0 ] || fail "the copy with the cookie ended with $rc"
got=$(DISPLAY="$display" XAUTHORITY="$tmp/cookie" timeout 10 "$xclip" -o -selection clipboard)
[ "$got" = b ] || fail "with the cookie the selection holds '$got'"
rc=0
env PATH="$tmp/empty" DISPLAY="$display" XAUTHORITY="$tmp/no-cookie" LISTCRAFT_TEST_MARK="$mark" \
  "$timeout" 20 "$program" "$tmp/files/b" >"$tmp/out" 2>"$tmp/err" || rc=$?
[ "$rc" -eq 1 ] || fail "the copy without the cookie ended with $rc"
grep -q 'uthoriz' "$tmp/err" || fail "the refusal is not told: $(cat "$tmp/err")"
kill "$locked"
wait "$locked" 2>/dev/null || true
locked=

echo "x_clipboard: a display that cannot be reached, and no clipboard program"
rc=0
env PATH="$tmp/empty" DISPLAY=:9999 LISTCRAFT_TEST_MARK="$mark" \
  "$timeout" 20 "$program" "$tmp/files/b" >"$tmp/out" 2>"$tmp/err" || rc=$?
[ "$rc" -eq 1 ] || fail "the copy to no display ended with $rc"
grep -qF 'cannot open the X display :9999 (and neither xclip nor xsel is on PATH)' "$tmp/err" ||
  fail "the reason is not told: $(cat "$tmp/err")"
[ -z "$(servers)" ] || fail "processes are left: $(servers)"
echo "x_clipboard: all passed"
