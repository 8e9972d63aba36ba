#!/usr/bin/env bash
# The installer, silently: it puts the 64-bit module, its files and listcraft.exe into the
# program folder and the 32-bit module with its files into the 32-bit program folder, and
# registers each with the regsvr32 of its bitness (which sets up the user), saying so in its log
# and ending with 0; names copy through each installed module from a host of its bitness (the
# 32-bit one from BUILD32), also after the other module is unregistered; the uninstaller then
# leaves nothing of either behind in either registry view, but the user's settings file, and
# ends with 0; installed with /D= into a folder named outside the ANSI code page, it registers
# from there and sets up a new user from that folder's sample. (tests/wine/installer_in_use.sh:
# the same while a program has the module loaded.)
set -euo pipefail
# shellcheck source=tests/host/wine_session.sh
source "$(dirname "$0")/../host/wine_session.sh"
installer_start
approved='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Shell Extensions\Approved'
command='{24FEF444-983F-449A-AFBE-9175F951C22D}'  # the class of Windows 11's command
has_line() { installer_log "$1" | grep -qxF -- "$2"; }  # setup|uninstall TEXT
: "${BUILD32:?BUILD32 is the 32-bit mingw build folder}"
program32="$WINEPREFIX/drive_c/Program Files (x86)/Listcraft"
installed32='C:\Program Files (x86)\Listcraft\LSTCRAFT.dll'
declare -A installed=([64]="$INSTALLED" [32]="$installed32")

# Start from a user who has never had Listcraft.
wine_regsvr32 /u /s "$BUILD32/bin/LSTCRAFT.dll" >/dev/null 2>&1 || true
wine_regsvr32 /u /s "$BIN/LSTCRAFT.dll" >/dev/null 2>&1 || true
rm -rf "$(dirname "$SETTINGS")" "$SENDTO_ENTRY"

echo "installing silently"
wine_exe "$SETUP" /S >/dev/null 2>&1 </dev/null || fail "the installer failed"
has_line setup "Registered $INSTALLED" || fail "the log does not say it registered"
has_line setup "Registered $installed32" || fail "the log does not say it registered the 32-bit module"
for f in LSTCRAFT.dll LSTCRAFT.html sample.ini newpatterns.ini listcraft.exe uninstall.exe; do
  [ -f "$PROGRAM/$f" ] || fail "not installed: $f"
done
for f in LSTCRAFT.dll LSTCRAFT.html sample.ini newpatterns.ini; do
  [ -f "$program32/$f" ] || fail "not installed in the 32-bit folder: $f"
done
[ "$(wine_bits "$PROGRAM/LSTCRAFT.dll")" = 64 ] || fail "the program folder's module is not 64-bit"
[ "$(wine_bits "$program32/LSTCRAFT.dll")" = 32 ] || fail "the 32-bit folder's module is not 32-bit"
for view in 64 32; do
  host_of "$view" regdump "HKCR\\CLSID\\$CLSID\\InProcServer32" "HKCR\\CLSID\\$command\\InProcServer32" \
    'HKCR\*\shellex\ContextMenuHandlers\Listcraft' 'HKCR\Directory\shellex\ContextMenuHandlers\Listcraft' \
    "$approved"
  for class in "$CLSID" "$command"; do
    expect_line "HKCR\\CLSID\\$class\\InProcServer32 [@] = ${installed[$view]}"
    expect_line "HKCR\\CLSID\\$class\\InProcServer32 [ThreadingModel] = Apartment"
  done
  expect_line "HKCR\\*\\shellex\\ContextMenuHandlers\\Listcraft [@] = $CLSID"
  expect_line "HKCR\\Directory\\shellex\\ContextMenuHandlers\\Listcraft [@] = $CLSID"
  expect_line "$approved [$CLSID] = Copy file names to clipboard"
done
host regdump "$UNINSTALL_KEY"
expect_line "$UNINSTALL_KEY [DisplayName] = Listcraft"
[ -f "$SETTINGS" ] || fail "the installing user has no settings file"
[ -f "$SENDTO_ENTRY" ] || fail "the installing user has no Send To entry"
# The sample's patterns first, in its order, then the new ones, at the update file's version.
patterns() { sed -n '/^\[Patterns\]/,/^\[/{/^\[/d;s/\r$//;p}' "$1"; }
version() { sed -n 's/^Version=\([0-9]*\).*/\1/p' "$1"; }
sample_count=$(patterns "$PROGRAM/sample.ini" | wc -l)
[ "$(patterns "$SETTINGS" | head -n "$sample_count")" = "$(patterns "$PROGRAM/sample.ini")" ] ||
  fail "the settings file does not begin with the sample's patterns"
[ "$(patterns "$SETTINGS" | wc -l)" -gt "$sample_count" ] || fail "no new patterns for a new user"
[ "$(version "$SETTINGS")" = "$(version "$PROGRAM/newpatterns.ini")" ] ||
  fail "the settings file is not at the update's version"

echo "copying names through each installed module"
mkdir -p "$SCRATCH/picked"
printf 'x' >"$SCRATCH/picked/one.txt"
printf 'yy' >"$SCRATCH/picked/two.txt"
one=$(winpath "$SCRATCH/picked/one.txt")
two=$(winpath "$SCRATCH/picked/two.txt")
copies_through 64 "$one" "$two"
copies_through 32 "$one" "$two"
wine_exe "$PROGRAM/listcraft.exe" --version >/dev/null 2>&1 </dev/null || fail "listcraft.exe does not run"

echo "unregistering one bitness: the other still copies"
wine_regsvr32 /u /s "$installed32" >/dev/null 2>&1 || fail "unregistering the 32-bit module"
copies_through 64 "$one" "$two"
wine_regsvr32 /s "$installed32" >/dev/null 2>&1 || fail "registering the 32-bit module again"
wine_regsvr32 /u /s "$INSTALLED" >/dev/null 2>&1 || fail "unregistering the 64-bit module"
copies_through 32 "$one" "$two"
wine_regsvr32 /s "$INSTALLED" >/dev/null 2>&1 || fail "registering the 64-bit module again"

echo "uninstalling silently"
# A copy outside the program folder run in place of the uninstaller (_?=), so that its own exit
# code is seen rather than that of the launcher, which starts a copy and returns at once.
cp "$PROGRAM/uninstall.exe" "$SCRATCH/uninstall.exe"
host run "\"$(winpath "$SCRATCH/uninstall.exe")\" /S _?=C:\Program Files\Listcraft" ||
  fail "cannot run the uninstaller"
expect_line "exit code: 0"
[ ! -e "$PROGRAM" ] || fail "the program folder is still there: $(ls "$PROGRAM")"
[ ! -e "$program32" ] || fail "the 32-bit program folder is still there: $(ls "$program32")"
has_line uninstall "Unregistered $INSTALLED" || fail "the log does not say it unregistered"
has_line uninstall "Unregistered $installed32" || fail "the log does not say it unregistered the 32-bit module"
has_line uninstall 'Removed C:\Program Files\Listcraft' || fail "the log does not say it removed"
for view in 64 32; do
  host_of "$view" regdump "HKCR\\CLSID\\$CLSID" "HKCR\\CLSID\\$command" 'HKCR\.Listcraft' \
    'HKCR\*\shellex\ContextMenuHandlers\Listcraft' 'HKCR\Directory\shellex\ContextMenuHandlers\Listcraft' \
    "$UNINSTALL_KEY"
  [ "$(grep -vc ' (missing)$' "$HOST_OUT")" = 0 ] || fail "registry entries left in the $view-bit view"
  host_of "$view" regdump "$approved"
  grep -q "$CLSID" "$HOST_OUT" && fail "the approval is left in the $view-bit view"
done
[ ! -e "$SENDTO_ENTRY" ] || fail "the Send To entry is left"
[ -f "$SETTINGS" ] || fail "the user's settings file went too"
[ "$(ls -A "$(dirname "$SETTINGS")")" = "Lstcraft.ini" ] || fail "more than the settings file is left"

echo "installing into a folder named outside the ANSI code page, for a new user"
rm -rf "$(dirname "$SETTINGS")"
far='C:\Programs\Lïst 日本'
far_unix="$WINEPREFIX/drive_c/Programs/Lïst 日本"
rm -rf "$WINEPREFIX/drive_c/Programs"
# Wine makes the wide command line from ours by the locale's character set; /D= comes last,
# unquoted.
LC_ALL=C.UTF-8 host run "\"$(winpath "$SETUP")\" /S /D=$far" || fail "cannot run the installer"
expect_line "exit code: 0"
iconv -f UTF-16 -t UTF-8 "$far_unix/install.log" | tr -d '\r' | grep -qxF "Registered $far\LSTCRAFT.dll" ||
  fail "the log does not say it registered $far\LSTCRAFT.dll"
[ -f "$SETTINGS" ] || fail "no settings file made from $far\sample.ini"
[ "$(patterns "$SETTINGS" | head -n "$sample_count")" = "$(patterns "$far_unix/sample.ini")" ] ||
  fail "the settings file was not made from $far\sample.ini"
copies_through 64 "$one" "$two"
cp "$far_unix/uninstall.exe" "$SCRATCH/uninstall.exe"
LC_ALL=C.UTF-8 host run "\"$(winpath "$SCRATCH/uninstall.exe")\" /S _?=$far" || fail "cannot run the uninstaller"
expect_line "exit code: 0"
[ ! -e "$far_unix" ] || fail "$far is still there: $(ls "$far_unix")"
[ ! -e "$program32" ] || fail "the 32-bit program folder is still there"
rm -rf "$WINEPREFIX/drive_c/Programs"
echo "pass"
