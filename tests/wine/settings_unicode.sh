#!/usr/bin/env bash
# The settings file in any script, end to end under Wine with the Windows-1252 code page:
# a pattern named and written with an arrow and an emoji, saved through the dialog, turns the
# ANSI file into UTF-16 LE with its mark, and the dialog, listcraft.exe -l and the Linux
# listcraft -l read it back whole; an ANSI file whose patterns all fit the code page stays byte
# for byte ANSI after a save through the dialog; a user whose application-data folder and whose
# module folder are named in Cyrillic sets up (a newpatterns.ini in UTF-16 with an arrow merged
# whole), copies and saves.
set -euo pipefail
# shellcheck source=tests/host/wine_session.sh
source "$(dirname "$0")/../host/wine_session.sh"
# Wine makes the wide command line from ours, and its code page, by the locale: UTF-8 arguments,
# Windows-1252 as the ANSI code page.
export LC_ALL=C.UTF-8
session_start

# The Linux listcraft of the same checkout: the release build's (scripts/test builds it before
# the Windows builds), else the test build's.
native=
for candidate in "$BUILD/../release/bin/listcraft" "$BUILD/../native/bin/listcraft"; do
  if [ -x "$candidate" ]; then
    native=$candidate
    break
  fi
done
[ -n "$native" ] || fail "no Linux listcraft beside $BUILD (cmake --preset release && cmake --build --preset release)"

# utf16_text FILE: FILE's text in UTF-8 when it is UTF-16 LE with its mark; fails otherwise.
utf16_text() {
  python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
if data[:2] != b"\xff\xfe":
    sys.exit("not UTF-16 LE with its mark: %r" % data[:16])
sys.stdout.write(data[2:].decode("utf-16-le"))
PY
}
# lists FILE EXPECTED: listcraft.exe -l and the Linux listcraft -l give EXPECTED (lines of name,
# TAB, pattern; listcraft.exe ends each with CR LF, its text mode).
lists() {
  local got
  got=$(wine_exe "$BIN/listcraft.exe" -l --settings "$(winpath "$1")" 2>"$SCRATCH/err" </dev/null) ||
    fail "listcraft.exe -l: $(cat "$SCRATCH/err")"
  [ "${got//$'\r'/}" = "$2" ] || fail "listcraft.exe -l gave: $got"
  got=$("$native" -l --settings "$1" 2>"$SCRATCH/err" </dev/null) ||
    fail "listcraft -l (Linux): $(cat "$SCRATCH/err")"
  [ "$got" = "$2" ] || fail "listcraft -l (Linux) gave: $got"
}

echo "settings_unicode: an arrow and an emoji saved through the dialog"
saved=$SCRATCH/saved.ini
LISTCRAFT_KEEP_SAVED_SETTINGS=$(winpath "$saved") \
  wine_exe "$BIN/dialog_win32_tests.exe" \
  --gtest_filter=UnicodeDialog.APatternWithAnArrowAndAnEmojiIsSavedInUtf16AndReadBackWhole \
  >"$SCRATCH/dialog.out" 2>&1 </dev/null || { cat "$SCRATCH/dialog.out"; fail "the dialog's save"; }
grep -q '^\[  PASSED  \] 1 test' "$SCRATCH/dialog.out" ||
  { cat "$SCRATCH/dialog.out"; fail "the dialog's test did not run and pass"; }
text=$(utf16_text "$saved") || fail "the saved file"
grep -qxF $'Pfeil → 📄=→ %n 📄\r' <<<"$text" || fail "the saved file holds: $text"
lists "$saved" $'Pfeil → 📄\t→ %n 📄'

wine_regsvr32 /s "$BIN/LSTCRAFT.dll" >/dev/null 2>&1 || fail "regsvr32 failed"
module_folder=$SCRATCH/Модуль
shell_folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
cleanup() {
  wine_reg 64 add "$shell_folders" /v AppData /t REG_EXPAND_SZ /d '%USERPROFILE%\AppData\Roaming' \
    /f >/dev/null 2>&1 </dev/null || true
  wine_regsvr32 /u /s "$module_folder/LSTCRAFT.dll" >/dev/null 2>&1 </dev/null || true
  wine_regsvr32 /u /s "$BIN/LSTCRAFT.dll" >/dev/null 2>&1 </dev/null || true
  session_stop
}
trap cleanup EXIT

files=$SCRATCH/files
mkdir -p "$files"
printf 'abc' >"$files/café.txt"
printf 'hello' >"$files/Привет.doc"
one=$(winpath "$files/café.txt")
two=$(winpath "$files/Привет.doc")
clip=$SCRATCH/clip.txt

echo "settings_unicode: an ANSI file whose patterns fit the code page stays ANSI after a save"
mkdir -p "$(dirname "$SETTINGS")"
printf '[General]\r\nLastUsed=Caf\xe9\r\nDefaultPattern=%%f\\r\\n\r\n[Patterns]\r\nCaf\xe9=\xab%%n\xbb\\r\\n\r\nFull paths=%%f\\r\\n\r\n' \
  >"$SETTINGS"
cp "$SETTINGS" "$SCRATCH/ansi-before.ini"
host menu --control --choose "Café" --drive copy "$one" --out-unicode "$(winpath "$clip")" ||
  fail "Copy in the dialog"
expect_line 'chosen: yes'
[ "$(cat "$clip"; echo .)" = $'«café»\r\n.' ] || fail "clipboard: $(od -c "$clip")"
# The dialog adds its window's place (WindowPos, hex digits); every other byte is as it was.
grep -aq '^WindowPos=[0-9A-F]*'$'\r''$' "$SETTINGS" || fail "no WindowPos: $(od -c "$SETTINGS" | head)"
grep -av '^WindowPos=' "$SETTINGS" | cmp -s - "$SCRATCH/ansi-before.ini" ||
  fail "the ANSI file changed: $(od -c "$SETTINGS" | head -12)"
wine_regsvr32 /u /s "$BIN/LSTCRAFT.dll" >/dev/null 2>&1 || fail "regsvr32 /u failed"
rm -rf "$(dirname "$SETTINGS")"

echo "settings_unicode: a user and a module folder named in Cyrillic set up, copy and save"
appdata=$SCRATCH/Дмитрий/AppData/Roaming
mkdir -p "$appdata" "$module_folder"
cp "$BIN/LSTCRAFT.dll" "$BIN/sample.ini" "$module_folder/"
# newpatterns.ini in UTF-16 LE with its mark, with an arrow in a new pattern's name and text.
{
  printf '\xff\xfe'
  printf '[General]\r\nVersion=3\r\n[Patterns]\r\n2Pfeil →=→ %%n\\r\\n\r\n3Extensions=%%E\\r\\n\r\n' |
    iconv -f UTF-8 -t UTF-16LE
} >"$module_folder/newpatterns.ini"
wine_reg 64 add "$shell_folders" /v AppData /t REG_EXPAND_SZ /d "$(winpath "$appdata")" /f \
  >/dev/null 2>&1 </dev/null || fail "cannot name the application-data folder"
wine_regsvr32 /s "$module_folder/LSTCRAFT.dll" >/dev/null 2>&1 ||
  fail "regsvr32 of the module in the Cyrillic folder failed"
user=$appdata/Morvalin/Lstcraft/Lstcraft.ini
[ -f "$user" ] || fail "no settings file in the Cyrillic application-data folder"
text=$(utf16_text "$user") || fail "the set-up's file after the merge"
grep -qxF $'Pfeil →=→ %n\\r\\n\r' <<<"$text" || fail "the merged file holds: $text"
[ "$(grep -c '^\[Patterns\]' <<<"$text")" -eq 1 ] || fail "the merged file: $text"

host menu "$one" "$two" --out-unicode "$(winpath "$clip")" || fail "the copy"
[ "$(cat "$clip"; echo .)" = "$one"$'\r\n'"$two"$'\r\n.' ] || fail "clipboard: $(od -c "$clip" | head)"
host menu --control --choose "Pfeil →" --drive copy "$one" "$two" --out-unicode "$(winpath "$clip")" ||
  fail "Copy with the merged pattern in the dialog"
expect_line 'chosen: yes'
[ "$(cat "$clip"; echo .)" = $'→ café\r\n→ Привет\r\n.' ] || fail "clipboard: $(od -c "$clip")"
text=$(utf16_text "$user") || fail "the file after the dialog's save"
grep -qxF $'LastUsed=Pfeil →\r' <<<"$text" || fail "LastUsed not saved: $text"
listed=$("$native" -l --settings "$user") || fail "listcraft -l (Linux) of the merged file"
grep -qxF $'Pfeil →\t→ %n\\r\\n' <<<"$listed" || fail "the Linux listcraft lists: $listed"
grep -qxF $'Full paths\t%f\\r\\n' <<<"$listed" || fail "the Linux listcraft lists: $listed"
lists "$user" "$listed"
echo "pass"
