#!/usr/bin/env bash
# What a right-click entry runs, and what the set-up says, without a desktop: a clipboard tool
# and notify-send stand-ins on PATH record what they were given. Notifications only when the
# entry asks (--notify), their markup escaped, bounded when the session bus never answers; the
# folder scripts take the exact names of their arguments; a program that moved away is said;
# names the entries cannot carry (not UTF-8, long, the same in another letter case); the
# messages of a full standard output and of a very long name.
# Usage: menu_runs.sh PATH-OF-LISTCRAFT
set -euo pipefail
program=$(realpath "${1:?the listcraft program}")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
command -v python3 >/dev/null || { echo "menu_runs: python3 is missing (scripts/deps installs it)"; exit 1; }
tmp=$(mktemp -d)
cd "$tmp"
bus=
cleanup() {
  [ -z "$bus" ] || { kill "$bus" 2>/dev/null || true; wait "$bus" 2>/dev/null || true; }
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -e "$tmp/err" ] && { echo "--- err"; head -c 2000 "$tmp/err"; }; exit 1; }

unset DISPLAY DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR
export HOME=$tmp/home XDG_DATA_HOME=$tmp/home/d XDG_CONFIG_HOME=$tmp/home/c
mkdir -p "$HOME" "$tmp/bin" "$tmp/files"
# The stand-ins: wl-copy keeps the clipboard in a file, notify-send adds its arguments to one.
printf '#!/bin/sh\ncat >"%s/clipboard"\n' "$tmp" >"$tmp/bin/wl-copy"
printf '#!/bin/sh\nprintf "%%s|" "$@" >>"%s/notified"\necho >>"%s/notified"\n' "$tmp" "$tmp" \
  >"$tmp/bin/notify-send"
chmod +x "$tmp/bin/wl-copy" "$tmp/bin/notify-send"
# Every file manager, as a program that does nothing.
for m in nautilus caja nemo dolphin thunar pcmanfm-qt; do
  printf '#!/bin/sh\nexit 0\n' >"$tmp/bin/$m" && chmod +x "$tmp/bin/$m"
done
desk=(env "PATH=$tmp/bin:$PATH" WAYLAND_DISPLAY=fake "DBUS_SESSION_BUS_ADDRESS=unix:path=$tmp/none")
printf 1 >"$tmp/files/a.txt"
printf 'x' >"$tmp/files/new"
printf 'y' >"$tmp/files/line"
printf 'z' >"$tmp/files/new
line"
# gone PID: true once the process has ended (a killed child is reaped by whoever inherits it, a
# moment later).
gone() {
  local _
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  return 1
}
# run ARGS...: the program with a desktop's environment; rc, out and err kept.
run() {
  rc=0
  "${desk[@]}" "$@" >"$tmp/out" 2>"$tmp/err" </dev/null || rc=$?
}

echo "menu_runs: only a run with --notify notifies, never one with -o"
rm -f "$tmp/notified"
run "$program" -o "$tmp/files/a.txt"
run sh -c '"$0" "$1" 2>/dev/null' "$program" "$tmp/files/a.txt"
[ "$rc" -eq 0 ] || fail "a copy with standard error on /dev/null ended with $rc"
run "$program" --notify -o "$tmp/files/a.txt"
[ ! -e "$tmp/notified" ] || fail "notified without --notify, or for -o: $(cat "$tmp/notified")"
run "$program" --notify "$tmp/files/a.txt"
[ "$rc" -eq 0 ] || fail "a copy with --notify ended with $rc"
[ "$(cat "$tmp/notified")" = "--app-name=Listcraft|--icon=edit-copy|--expire-time=4000|Listcraft|Copied 1 name|" ] ||
  fail "--notify: $(cat "$tmp/notified")"
rm -f "$tmp/notified"
run "$program" --notify "$tmp/files/a<b&c>"
[ "$rc" -eq 1 ] || fail "a copy of a missing file ended with $rc"
grep -qF "|cannot find '$tmp/files/a&lt;b&amp;c&gt;'|" "$tmp/notified" ||
  fail "the name was not escaped for the markup: $(cat "$tmp/notified")"
grep -qF "cannot find '$tmp/files/a<b&c>'" "$tmp/err" || fail "standard error does not name the file as it is"
run env -u DBUS_SESSION_BUS_ADDRESS "$program" --notify "$tmp/files/a.txt"
[ "$rc" -eq 0 ] || fail "--notify without a session bus ended with $rc"

echo "menu_runs: a session bus that never answers holds the copy a few seconds, and no child stays"
python3 -c '
import os, socket, sys, time
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind(sys.argv[1]); s.listen(16)
open(sys.argv[2], "w").close()
held = []
while True:
    c, _ = s.accept()
    held.append(c)  # taken, never answered
' "$tmp/dead-bus" "$tmp/bus-ready" &
bus=$!
for _ in $(seq 100); do [ -e "$tmp/bus-ready" ] && break; sleep 0.1; done
[ -e "$tmp/bus-ready" ] || fail "the silent bus did not start"
real_notify=$(command -v notify-send || true)
if [ -n "$real_notify" ]; then
  # The real notify-send, through a stand-in that keeps its PID.
  mkdir -p "$tmp/realbin"
  printf '#!/bin/sh\necho $$ >>"%s/notify-pids"\nexec "%s" "$@"\n' "$tmp" "$real_notify" >"$tmp/realbin/notify-send"
  chmod +x "$tmp/realbin/notify-send"
  cp "$tmp/bin/wl-copy" "$tmp/realbin/"
  started=$(date +%s)
  rc=0
  env "PATH=$tmp/realbin:$PATH" WAYLAND_DISPLAY=fake "DBUS_SESSION_BUS_ADDRESS=unix:path=$tmp/dead-bus" \
    timeout 60 "$program" --notify "$tmp/files/a.txt" >/dev/null 2>"$tmp/err" </dev/null || rc=$?
  took=$(($(date +%s) - started))
  [ "$rc" -eq 0 ] || fail "the copy with a silent session bus ended with $rc"
  [ "$took" -le 15 ] || fail "the copy with a silent session bus took $took s"
  [ -s "$tmp/notify-pids" ] || fail "notify-send was not started"
  while read -r pid; do
    gone "$pid" || fail "notify-send ($pid) was left running"
  done <"$tmp/notify-pids"
else
  echo "menu_runs: notify-send is not installed; the silent bus is tried with a stand-in only"
fi
# A stand-in that never ends, and starts a child of its own that never ends either.
printf '#!/bin/sh\necho $$ >>"%s/hang-pids"\nsleep 1000 &\necho $! >>"%s/hang-pids"\nwait\n' "$tmp" "$tmp" \
  >"$tmp/hang-notify"
mkdir -p "$tmp/hangbin"
cp "$tmp/hang-notify" "$tmp/hangbin/notify-send"
cp "$tmp/bin/wl-copy" "$tmp/hangbin/"
chmod +x "$tmp/hangbin/notify-send"
started=$(date +%s)
rc=0
env "PATH=$tmp/hangbin:$PATH" WAYLAND_DISPLAY=fake "DBUS_SESSION_BUS_ADDRESS=unix:path=$tmp/dead-bus" \
  timeout 60 "$program" --notify "$tmp/files/a.txt" >/dev/null 2>"$tmp/err" </dev/null || rc=$?
took=$(($(date +%s) - started))
[ "$rc" -eq 0 ] || fail "the copy with a hanging notify-send ended with $rc"
[ "$took" -le 15 ] || fail "the copy with a hanging notify-send took $took s"
[ "$(wc -l <"$tmp/hang-pids")" -eq 2 ] || fail "the hanging notify-send did not start its child"
while read -r pid; do
  gone "$pid" || fail "a process of the hanging notify-send ($pid) was left running"
done <"$tmp/hang-pids"
kill "$bus" 2>/dev/null || true
wait "$bus" 2>/dev/null || true
bus=

echo "menu_runs: the folder scripts copy the exact names of their arguments"
run "$program" --setup
[ "$rc" -eq 0 ] || fail "--setup ended with $rc"
script=$XDG_DATA_HOME/nautilus/scripts/Listcraft/"Copy names"
caja=$XDG_CONFIG_HOME/caja/scripts/Listcraft/"Copy names"
{ [ -x "$script" ] && [ -x "$caja" ]; } || fail "no folder scripts: $(cat "$tmp/out")"
(cd "$tmp/files" && "$program" -o -- "new
line") >"$tmp/expected"
for s in "$script" "$caja"; do
  rm -f "$tmp/clipboard"
  # The file manager runs the script in the selected files' folder, the names as its arguments
  # and the variable one path a line, where a name with a line break comes apart.
  rc=0
  (cd "$tmp/files" && "${desk[@]}" NAUTILUS_SCRIPT_SELECTED_FILE_PATHS="$tmp/files/new
line
" CAJA_SCRIPT_SELECTED_FILE_PATHS="$tmp/files/new
line
" "$s" "new
line") >/dev/null 2>"$tmp/err" </dev/null || rc=$?
  [ "$rc" -eq 0 ] || fail "$s ended with $rc"
  cmp -s "$tmp/clipboard" "$tmp/expected" || fail "$s copied '$(cat "$tmp/clipboard")'"
done
# Without arguments (a file manager that gives none), the variable holds the selection.
rm -f "$tmp/clipboard"
(cd / && "${desk[@]}" NAUTILUS_SCRIPT_SELECTED_FILE_PATHS="$tmp/files/a.txt
$tmp/files/new
" "$script") >/dev/null 2>"$tmp/err" </dev/null || fail "the script without arguments failed"
printf '%s\n' "$tmp/files/a.txt" "$tmp/files/new" | "$program" -o - >"$tmp/expected"
cmp -s "$tmp/clipboard" "$tmp/expected" || fail "without arguments the script copied '$(cat "$tmp/clipboard")'"

echo "menu_runs: the entries of a program that moved away say so"
mkdir -p "$tmp/moved/bin"
cp "$program" "$(dirname "$program")"/sample.ini "$(dirname "$program")"/newpatterns.ini "$tmp/moved/bin/"
run env XDG_DATA_HOME="$tmp/moved/d" XDG_CONFIG_HOME="$tmp/moved/c" "$tmp/moved/bin/listcraft" --setup
[ "$rc" -eq 0 ] || fail "--setup of the copied program ended with $rc"
rm "$tmp/moved/bin/listcraft"
rm -f "$tmp/notified"
for s in "$tmp/moved/d/listcraft/menu/copy-00" "$tmp/moved/d/nautilus/scripts/Listcraft/Copy names"; do
  run "$s" "$tmp/files/a.txt"
  [ "$rc" -eq 1 ] || fail "the entry of a program that is gone ended with $rc"
  grep -qF "Listcraft is no longer at $tmp/moved/bin/listcraft; run listcraft --setup again" "$tmp/err" ||
    fail "the entry of a program that is gone did not say so"
done
[ "$(grep -c "Listcraft is no longer at $tmp/moved/bin/listcraft" "$tmp/notified")" -eq 2 ] ||
  fail "no notification that the program is gone: $(cat "$tmp/notified" 2>/dev/null)"

echo "menu_runs: names the entries cannot carry, or carry only shortened"
cjk=$(python3 -c 'print("\u6f22" * 80)')
mkdir -p "$XDG_CONFIG_HOME/Morvalin/Lstcraft"
printf '[General]\nVersion=99\n[Patterns]\nCaf\xe9=%%n\\n\n%s=%%n%%e\\n\nBare=%%n\\n\nbare=%%e\\n\n' "$cjk" \
  >"$XDG_CONFIG_HOME/Morvalin/Lstcraft/Lstcraft.ini"
run "$program" --setup
[ "$rc" -eq 0 ] || fail "--setup with names the entries cannot carry ended with $rc"
grep -qF "is not UTF-8 text" "$tmp/err" || fail "the Windows-1252 name was not named"
grep -qF "'bare' names the same pattern as an earlier one in another letter case" "$tmp/err" ||
  fail "the name in another letter case was not named"
for label in "Copy names" "$cjk" Bare; do
  [ -x "$XDG_DATA_HOME/nautilus/scripts/Listcraft/$label" ] ||
    fail "no Nautilus script '$label': $(ls "$XDG_DATA_HOME/nautilus/scripts/Listcraft")"
done
[ "$(find "$XDG_DATA_HOME/nautilus/scripts/Listcraft" -iname 'bare*' | wc -l)" -eq 1 ] ||
  fail "two entries for Bare and bare: $(ls "$XDG_DATA_HOME/nautilus/scripts/Listcraft")"
grep -qF "<name>$cjk</name>" "$XDG_CONFIG_HOME/Thunar/uca.xml" || fail "Thunar's label of the long name was cut"
if command -v xmllint >/dev/null; then
  xmllint --noout "$XDG_CONFIG_HOME/Thunar/uca.xml" || fail "uca.xml is refused"
fi
if command -v desktop-file-validate >/dev/null; then
  for f in "$XDG_DATA_HOME"/file-manager/actions/listcraft-0*.desktop; do
    ! desktop-file-validate "$f" 2>&1 | grep -qi 'utf-8' || fail "$f is not UTF-8"
  done
fi
# A longer name still: the script's file name is cut at a character, the label never.
long=$(python3 -c 'print("\u6f22" * 90)')
printf '[General]\nVersion=99\n[Patterns]\n%s=%%n\\n\n' "$long" >"$XDG_CONFIG_HOME/Morvalin/Lstcraft/Lstcraft.ini"
run "$program" --setup
[ "$rc" -eq 0 ] || fail "--setup with a name of 270 bytes ended with $rc"
scripts=("$XDG_DATA_HOME/nautilus/scripts/Listcraft/$(python3 -c 'print("\u6f22" * 10)')"*)
name=$(basename "${scripts[0]}")
[ "$(printf '%s' "$name" | wc -c)" -le 255 ] || fail "the script's name was not cut: $name"
case "$long" in "$name"*) ;; *) fail "the script's name is not the label's start: $name" ;; esac
grep -qF "<name>$long</name>" "$XDG_CONFIG_HOME/Thunar/uca.xml" || fail "Thunar's label of the 270-byte name was cut"
rm -f "$tmp/clipboard"
(cd "$tmp/files" && "${desk[@]}" "$XDG_DATA_HOME/nautilus/scripts/Listcraft/$name" a.txt) || fail "the long name's script failed"
[ "$(cat "$tmp/clipboard")" = "a" ] || fail "the long name's script copied '$(cat "$tmp/clipboard")'"
# More patterns than a load reads: the set-up says that the rest get no entry.
python3 -c '
print("[General]\nVersion=99\n[Patterns]")
for i in range(5000): print("Pattern %d=%%n\\n" % i)
' >"$XDG_CONFIG_HOME/Morvalin/Lstcraft/Lstcraft.ini"
run "$program" --setup
grep -q 'holds 5000 lines; only the first [0-9]* are read' "$tmp/err" ||
  fail "--setup with 5000 patterns did not say that only some are read"
run "$program" --remove
[ "$rc" -eq 0 ] || fail "--remove ended with $rc"

echo "menu_runs: messages say what really happened"
for option in --help --version; do
  rc=0
  "$program" "$option" >/dev/full 2>"$tmp/err" || rc=$?
  [ "$rc" -eq 1 ] || fail "$option into a full device ended with $rc"
  grep -q 'cannot write to standard output' "$tmp/err" || fail "$option: the full device was not said"
done
python3 -c 'import sys; sys.stdout.write("n" * 1000000 + "\n")' >"$tmp/long-line"
rc=0
"$program" -o - <"$tmp/long-line" >/dev/null 2>"$tmp/err" || rc=$?
[ "$rc" -ne 0 ] || fail "a 1 MB name was copied"
[ "$(wc -c <"$tmp/err")" -lt 6000 ] || fail "the 1 MB name was echoed whole ($(wc -c <"$tmp/err") bytes)"
grep -q '(1000000 bytes)' "$tmp/err" || fail "the cut name does not say how long it was"
echo "menu_runs: README's example patterns give the same from the settings file as from -p"
readme=$here/../../README.md
# The first cell of each row, in backticks (which the shell must not read), "\|" for "|".
# shellcheck disable=SC2016
mapfile -t examples < <(sed -n '/^| pattern | gives, for the two files/,/^$/p' "$readme" |
  sed -n 's/^| `\([^`]*\)` |.*/\1/p' | sed 's/\\|/|/g')
[ "${#examples[@]}" -ge 5 ] || fail "README's examples were not found"
for pattern in "${examples[@]}"; do
  printf '[Patterns]\nExample=%s\n' "$pattern" >"$tmp/example.ini"
  "$program" -o -p "$pattern" -- "$tmp/files/a.txt" "$tmp/files/new" >"$tmp/given"
  "$program" --settings "$tmp/example.ini" -o -n Example -- "$tmp/files/a.txt" "$tmp/files/new" >"$tmp/stored"
  cmp -s "$tmp/given" "$tmp/stored" || fail "README's example '$pattern' changes in the settings file"
done
echo "menu_runs: all passed"
