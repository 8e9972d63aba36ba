#!/usr/bin/env bash
# The dialog request end to end under the runner's display: Control held (or AlwaysShowDialog on)
# opens the pattern dialog on a worker thread while the shell's call returns at once; the module
# stays loaded while a dialog is open after the shell has released the object; Copy copies with
# the chosen pattern, Close copies nothing; two requests give two dialogs open at once.
set -euo pipefail
# shellcheck source=tests/host/wine_session.sh
source "$(dirname "$0")/../host/wine_session.sh"
session_start

wine_regsvr32 /s "$BIN/LSTCRAFT.dll" >/dev/null 2>&1 || fail "regsvr32 failed"
trap 'wine_regsvr32 /u /s "$BIN/LSTCRAFT.dll" >/dev/null 2>&1 || true; session_stop' EXIT

files=$SCRATCH/files
mkdir -p "$files/Folder"
printf 'a' >"$files/first.txt"
printf 'bb' >"$files/second.log"
first=$(winpath "$files/first.txt")
second=$(winpath "$files/second.log")
folder=$(winpath "$files/Folder")
clip=$SCRATCH/clip.txt
out=$(winpath "$clip")

fresh_settings() {  # the sample file, as a new user gets it
  mkdir -p "$(dirname "$SETTINGS")"
  cp "$BIN/sample.ini" "$SETTINGS"
}

echo "Control and Copy with a chosen pattern"
fresh_settings
host menu --control --choose Names --drive copy "$first" "$second" "$folder" --out "$out" ||
  fail "Copy in the dialog"
expect_line 'invoke: 0x00000000'
expect_line 'unload after release: S_FALSE'
expect_line 'idle: yes'
expect_line 'chosen: yes'
[ "$(cat "$clip"; echo .)" = $'first.txt\r\nsecond.log\r\nFolder\r\n.' ] || fail "clipboard: $(od -c "$clip")"
grep -q '^LastUsed=Names' "$SETTINGS" || fail "LastUsed not saved"

echo "Control and Close copy nothing"
host menu --control --drive close --sentinel "left alone" "$first" --out "$out" || fail "Close in the dialog"
expect_line 'dialogs: found 1, open at once yes, driven 1'
[ "$(cat "$clip")" = "left alone" ] || fail "Close changed the clipboard: $(cat "$clip")"

echo "Send To with Control"
host sendto --control --choose "Full paths" --drive copy "$second" --out "$out" || fail "Send To dialog"
[ "$(cat "$clip"; echo .)" = "$second"$'\r\n.' ] || fail "Send To clipboard"

echo "AlwaysShowDialog without Control"
sed -i 's/^AlwaysShowDialog=.*/AlwaysShowDialog=7/' "$SETTINGS"
grep -q '^AlwaysShowDialog=7' "$SETTINGS" || sed -i 's/^\[General\]/[General]\r\nAlwaysShowDialog=7/' "$SETTINGS"
host menu --choose "Full paths" --drive copy "$first" --out "$out" || fail "AlwaysShowDialog"
expect_line 'dialogs: found 1, open at once yes, driven 1'
[ "$(cat "$clip"; echo .)" = "$first"$'\r\n.' ] || fail "AlwaysShowDialog clipboard"
sed -i 's/^AlwaysShowDialog=.*/AlwaysShowDialog=0/' "$SETTINGS"

echo "two dialogs at once, each copying its own selection"
host menu --control --choose "Full paths" --drive copy "$first" --next "$second" --out "$out" ||
  fail "two dialogs"
expect_line 'dialogs: found 2, open at once yes, driven 2'
copies=$(sed -n 's/^copied: //p' "$HOST_OUT" | tr -d '\r' | sort)
expected=$(printf '%s\\r\\n\n%s\\r\\n\n' "${first//\\/\\\\}" "${second//\\/\\\\}" | sort)
[ "$copies" = "$expected" ] || fail "copies: $copies"
echo "pass"
