#!/usr/bin/env bash
# The installer, silently: it puts the module, its files and listcraft.exe into the program
# folder and registers the server (which sets up the user); names copy through the installed
# module; the uninstaller then leaves nothing behind but the user's settings file.
set -euo pipefail
# shellcheck source=tests/host/wine_session.sh
source "$(dirname "$0")/../host/wine_session.sh"
session_start

setup=$BUILD/listcraft-setup.exe
[ -f "$setup" ] || fail "no installer at $setup"
clsid='{172F472B-9D60-49B1-8F02-48DC64D42520}'
approved='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Shell Extensions\Approved'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Listcraft'
program=$WINEPREFIX/drive_c/Program\ Files/Listcraft
installed='C:\Program Files\Listcraft\LSTCRAFT.dll'

# Start from a user who has never had Listcraft.
wine_regsvr32 /u /s "$BIN/LSTCRAFT.dll" >/dev/null 2>&1 || true
rm -rf "$(dirname "$SETTINGS")" "$SENDTO_ENTRY"

echo "installing silently"
wine_exe "$setup" /S >/dev/null 2>&1 </dev/null || fail "the installer failed"
for f in LSTCRAFT.dll LSTCRAFT.html sample.ini newpatterns.ini listcraft.exe uninstall.exe; do
  [ -f "$program/$f" ] || fail "not installed: $f"
done
host regdump "HKCR\\CLSID\\$clsid\\InProcServer32" 'HKCR\*\shellex\ContextMenuHandlers\Listcraft' \
  'HKCR\Directory\shellex\ContextMenuHandlers\Listcraft' "$approved" "$uninstall_key"
expect_line "HKCR\\CLSID\\$clsid\\InProcServer32 [@] = $installed"
expect_line "HKCR\\CLSID\\$clsid\\InProcServer32 [ThreadingModel] = Apartment"
expect_line "HKCR\\*\\shellex\\ContextMenuHandlers\\Listcraft [@] = $clsid"
expect_line "HKCR\\Directory\\shellex\\ContextMenuHandlers\\Listcraft [@] = $clsid"
expect_line "$approved [$clsid] = Copy file names to clipboard"
expect_line "$uninstall_key [DisplayName] = Listcraft"
[ -f "$SETTINGS" ] || fail "the installing user has no settings file"
[ -f "$SENDTO_ENTRY" ] || fail "the installing user has no Send To entry"
# The sample's patterns first, in its order, then the new ones, at the update file's version.
patterns() { sed -n '/^\[Patterns\]/,/^\[/{/^\[/d;s/\r$//;p}' "$1"; }
version() { sed -n 's/^Version=\([0-9]*\).*/\1/p' "$1"; }
sample_count=$(patterns "$program/sample.ini" | wc -l)
[ "$(patterns "$SETTINGS" | head -n "$sample_count")" = "$(patterns "$program/sample.ini")" ] ||
  fail "the settings file does not begin with the sample's patterns"
[ "$(patterns "$SETTINGS" | wc -l)" -gt "$sample_count" ] || fail "no new patterns for a new user"
[ "$(version "$SETTINGS")" = "$(version "$program/newpatterns.ini")" ] ||
  fail "the settings file is not at the update's version"

echo "copying names through the installed module"
mkdir -p "$SCRATCH/picked"
printf 'x' >"$SCRATCH/picked/one.txt"
printf 'yy' >"$SCRATCH/picked/two.txt"
one=$(winpath "$SCRATCH/picked/one.txt")
two=$(winpath "$SCRATCH/picked/two.txt")
host menu "$one" "$two" --out "$(winpath "$SCRATCH/clip.txt")" || fail "the menu item"
[ "$(cat "$SCRATCH/clip.txt"; echo .)" = "$one"$'\r\n'"$two"$'\r\n.' ] || fail "clipboard after the menu"
host sendto "$two" --out "$(winpath "$SCRATCH/clip.txt")" || fail "Send To"
[ "$(cat "$SCRATCH/clip.txt"; echo .)" = "$two"$'\r\n.' ] || fail "clipboard after Send To"
wine_exe "$program/listcraft.exe" --version >/dev/null 2>&1 </dev/null || fail "listcraft.exe does not run"

echo "uninstalling silently"
wine_exe "$program/uninstall.exe" /S >/dev/null 2>&1 </dev/null || fail "the uninstaller failed"
# The uninstaller runs from a copy of itself in the temporary folder and returns at once.
for _ in $(seq 300); do [ -e "$program" ] || break; sleep 0.2; done
[ ! -e "$program" ] || fail "the program folder is still there: $(ls "$program")"
host regdump "HKCR\\CLSID\\$clsid" 'HKCR\.Listcraft' 'HKCR\*\shellex\ContextMenuHandlers\Listcraft' \
  'HKCR\Directory\shellex\ContextMenuHandlers\Listcraft' "$uninstall_key"
[ "$(grep -vc ' (missing)$' "$HOST_OUT")" = 0 ] || fail "registry entries left"
host regdump "$approved"
grep -q "$clsid" "$HOST_OUT" && fail "the approval is left"
[ ! -e "$SENDTO_ENTRY" ] || fail "the Send To entry is left"
[ -f "$SETTINGS" ] || fail "the user's settings file went too"
[ "$(ls -A "$(dirname "$SETTINGS")")" = "Lstcraft.ini" ] || fail "more than the settings file is left"
echo "pass"
