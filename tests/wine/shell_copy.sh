#!/usr/bin/env bash
# The immediate copy end to end, as the shell drives it: the registered handler created through
# COM, initialised with the shell's own data object, its menu item invoked (or the files sent to
# the SendTo entry), and the clipboard read by a second process; with and without a settings file.
set -euo pipefail
# shellcheck source=tests/host/wine_session.sh
source "$(dirname "$0")/../host/wine_session.sh"
session_start

wine_regsvr32 /s "$BIN/LSTCRAFT.dll" >/dev/null 2>&1 || fail "regsvr32 failed"
trap 'wine_regsvr32 /u /s "$BIN/LSTCRAFT.dll" >/dev/null 2>&1 || true; session_stop' EXIT

files=$SCRATCH/files
mkdir -p "$files/Sub Folder"
printf 'alpha' >"$files/a.txt"
printf 'bravo!' >"$files/B.log"
a=$(winpath "$files/a.txt")
b=$(winpath "$files/B.log")
sub=$(winpath "$files/Sub Folder")
clip=$SCRATCH/clip.txt
crlf=$'\r\n'

check_clip() {  # EXPECTED
  [ -f "$clip" ] || fail "no clipboard text"
  [ "$(cat "$clip"; echo .)" = "$1." ] || fail "clipboard: $(od -c "$clip" | head -5)"
}

echo "no settings file: the default pattern"
rm -f "$SETTINGS"
host menu "$a" "$b" "$sub" --out "$(winpath "$clip")" || fail "the menu item"
expect_line 'item: "List&craft" at 0, offset 0'
expect_line 'help: Copy file names to clipboard, hold down Control key to access other options'
expect_line 'invoke: 0x00000000'
expect_line 'unload after release: S_OK'
check_clip "$a$crlf$b$crlf$sub$crlf"

echo "a directory first: the Directory handler"
host menu "$sub" "$a" --out "$(winpath "$clip")" || fail "the menu item on a folder"
check_clip "$sub$crlf$a$crlf"

echo "Send To"
host sendto "$b" "$a" --out "$(winpath "$clip")" || fail "Send To"
expect_line 'enter: 0x00000000 (effect 0x5)'
expect_line 'drop: 0x00000000'
check_clip "$b$crlf$a$crlf"

echo "a settings file with its own DefaultPattern"
mkdir -p "$(dirname "$SETTINGS")"
printf '[General]\r\nDefaultPattern=%%n%%e;%%s|\r\nAlwaysShowDialog=0\r\n' >"$SETTINGS"
host menu "$a" "$b" --out "$(winpath "$clip")" || fail "the menu item with a settings file"
check_clip "a.txt;5|B.log;6|"

echo "a sorted pattern"
printf '[General]\r\nDefaultPattern=%%s%%n%%e\\n\r\n' >"$SETTINGS"
host menu "$b" "$a" --out "$(winpath "$clip")" || fail "sorted"
check_clip "a.txt"$'\n'"B.log"$'\n'

echo "flags that leave the menu alone"
for flags in 0x1 0x2 0x4 0x8; do
  host menu --flags "$flags" "$a" && fail "flags $flags gave an item"
  expect_line "query: 0x00000000 (flags $flags)"
  expect_line 'item: none'
done
host menu --flags 0x110 "$a" --out "$(winpath "$clip")" || fail "flags 0x110"
rm -f "$SETTINGS"
echo "pass"
