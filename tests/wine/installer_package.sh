#!/usr/bin/env bash
# The installer's part for Windows 11's own menu, silently. The package it installs names the
# command's class, which the installed module registers and serves. Before build 22000 nothing
# of the package is done (the log says so, no tool is run). On Windows 11 (the registry's build
# number set to 22631) it asks PowerShell (here a stand-in that records how it was called) to
# trust the certificate and register the package with the program folder as its external
# location, and the uninstaller to take both away once the module is unregistered (and not when
# that fails, which its log says); when PowerShell fails, the installer's log says so and the
# classic menu works, and the uninstaller's log says so and the rest is removed.
set -euo pipefail
# shellcheck source=tests/host/wine_session.sh
source "$(dirname "$0")/../host/wine_session.sh"
session_start

setup=$BUILD/listcraft-setup.exe
[ -f "$setup" ] || fail "no installer at $setup"
clsid='{172F472B-9D60-49B1-8F02-48DC64D42520}'
command='{24FEF444-983F-449A-AFBE-9175F951C22D}'
program=$WINEPREFIX/drive_c/Program\ Files/Listcraft
folder='C:\Program Files\Listcraft'
PROGRAM=$program  # the folder of the installer's log (installer_log)
version_key='HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion'
powershell=$WINEPREFIX/drive_c/windows/system32/WindowsPowerShell/v1.0/powershell.exe
calls=$powershell.log

# The prefix's own PowerShell and build number come back whatever happens.
build_number=$(wine_reg 64 query "$version_key" /v CurrentBuildNumber 2>/dev/null </dev/null |
  sed -n 's/.*REG_SZ *\([0-9]*\).*/\1/p')
[ -n "$build_number" ] || fail "no CurrentBuildNumber in the prefix"
cp "$powershell" "$SCRATCH/powershell.exe"
restore() {
  cp "$SCRATCH/powershell.exe" "$powershell"
  rm -f "$calls" "$powershell.exit"
  wine_reg 64 add "$version_key" /v CurrentBuildNumber /d "$build_number" /f >/dev/null 2>&1 || true
  session_stop
}
trap restore EXIT
cp "$BIN/command_standin.exe" "$powershell"

playing() {  # BUILD-NUMBER [EXIT-CODE]: the Windows build and what PowerShell answers
  wine_reg 64 add "$version_key" /v CurrentBuildNumber /d "$1" /f >/dev/null 2>&1 ||
    fail "setting the build number"
  echo "${2:-0}" >"$powershell.exit"
  rm -f "$calls"
}
install() {
  wine_regsvr32 /u /s "$BIN/LSTCRAFT.dll" >/dev/null 2>&1 || true
  wine_exe "$setup" /S >/dev/null 2>&1 </dev/null || fail "the installer failed"
  for f in LSTCRAFT.dll Listcraft.msix Listcraft.cer package.ps1 install.log; do
    [ -f "$program/$f" ] || fail "not installed: $f"
  done
  iconv -f UTF-16 -t UTF-8 "$program/install.log" | tr -d '\r' >"$SCRATCH/install.log"
}
uninstall() {
  wine_exe "$program/uninstall.exe" /S >/dev/null 2>&1 </dev/null || fail "the uninstaller failed"
  # It runs from a copy of itself in the temporary folder and returns at once.
  for _ in $(seq 300); do [ -e "$program" ] || break; sleep 0.2; done
  [ ! -e "$program" ] || fail "the program folder is still there: $(ls "$program")"
}
logged() {  # TEXT: the installer's log has a line with TEXT
  grep -qF -- "$1" "$SCRATCH/install.log" || fail "the log lacks '$1': $(cat "$SCRATCH/install.log")"
}
classic_menu_works() {
  mkdir -p "$SCRATCH/picked"
  printf 'x' >"$SCRATCH/picked/one.txt"
  local one
  one=$(winpath "$SCRATCH/picked/one.txt")
  host regdump "HKCR\\CLSID\\$clsid\\InProcServer32"
  expect_line "HKCR\\CLSID\\$clsid\\InProcServer32 [@] = $folder\\LSTCRAFT.dll"
  host menu "$one" --out "$(winpath "$SCRATCH/clip.txt")" || fail "the classic menu item"
  [ "$(cat "$SCRATCH/clip.txt"; echo .)" = "$one"$'\r\n.' ] || fail "clipboard after the menu"
}

echo "Windows 10: the package is installed, nothing of it is done"
playing 19045
install
logged "Windows 11 menu: not on Windows build 19045 (it needs 22000 or later); the classic menu serves."
[ ! -e "$calls" ] || fail "PowerShell was run: $(cat "$calls")"
classic_menu_works

echo "the installed package names the class that the installed module serves"
unzip -p "$program/Listcraft.msix" AppxManifest.xml >"$SCRATCH/manifest.xml" ||
  fail "no manifest in the package"
read -r verb_clsid class_id class_path < <(python3 - "$SCRATCH/manifest.xml" <<'PY'
import sys, xml.etree.ElementTree as ET
m = ET.parse(sys.argv[1]).getroot()
d5 = "{http://schemas.microsoft.com/appx/manifest/desktop/windows10/5}"
com = "{http://schemas.microsoft.com/appx/manifest/com/windows10}"
verb = next(m.iter(d5 + "Verb"))
cls = next(m.iter(com + "Class"))
print(verb.get("Clsid"), cls.get("Id"), cls.get("Path"))
PY
)
[ "{$verb_clsid}" = "$command" ] || fail "the menu's verb names $verb_clsid"
[ "{$class_id}" = "$command" ] || fail "the surrogate's class is $class_id"
host regdump "HKCR\\CLSID\\$command\\InProcServer32"
expect_line "HKCR\\CLSID\\$command\\InProcServer32 [@] = $folder\\$class_path"
host command --invoke "Copy names" "$(winpath "$SCRATCH/picked/one.txt")" \
  --out "$(winpath "$SCRATCH/clip.txt")" || fail "the command of the installed module"
expect_line "title: Listcraft"
expect_line "icon: $folder\\$class_path,-16"
[ "$(cat "$SCRATCH/clip.txt"; echo .)" = "$(winpath "$SCRATCH/picked/one.txt")"$'\r\n.' ] ||
  fail "clipboard after the command"
uninstall
[ ! -e "$calls" ] || fail "PowerShell was run by the uninstaller: $(cat "$calls")"

echo "Windows 11: the certificate trusted and the package registered with the folder"
playing 22631
install
logged "Windows 11 menu: the package is registered for this user."
script="-NoProfile -NonInteractive -ExecutionPolicy Bypass -File \"$folder\\package.ps1\""
[ "$(wc -l <"$calls")" = 1 ] || fail "PowerShell runs: $(cat "$calls")"
grep -qF -- "$script -Action Add -Folder \"$folder\"" "$calls" || fail "the call: $(cat "$calls")"
classic_menu_works

echo "Windows 11, the module cannot be unregistered: the package stays as well"
cp "$program/LSTCRAFT.dll" "$SCRATCH/LSTCRAFT.dll"
printf 'not a module' >"$program/LSTCRAFT.dll"
# A copy of the uninstaller run in place of it (_?=), so that its own exit code is seen.
cp "$program/uninstall.exe" "$SCRATCH/uninstall.exe"
host run "\"$(winpath "$SCRATCH/uninstall.exe")\" /S _?=$folder" || fail "cannot run the uninstaller"
expect_line "exit code: 2"
installer_log uninstall >"$SCRATCH/uninstall.log" || fail "no uninstaller's log"
grep -qF "Unregistering $folder\LSTCRAFT.dll failed (" "$SCRATCH/uninstall.log" ||
  fail "the uninstaller's log lacks the failure: $(cat "$SCRATCH/uninstall.log")"
! grep -qF "Windows 11 menu" "$SCRATCH/uninstall.log" ||
  fail "the package was tried: $(cat "$SCRATCH/uninstall.log")"
[ "$(wc -l <"$calls")" = 1 ] || fail "the package was removed: $(cat "$calls")"
for f in Listcraft.msix Listcraft.cer package.ps1; do
  [ -f "$program/$f" ] || fail "removed although the module stays: $f"
done
cp "$SCRATCH/LSTCRAFT.dll" "$program/LSTCRAFT.dll"

uninstall
[ "$(wc -l <"$calls")" = 2 ] || fail "PowerShell runs: $(cat "$calls")"
sed -n 2p "$calls" | grep -qF -- "$script -Action Remove -Folder \"$folder\"" ||
  fail "the uninstaller's call: $(sed -n 2p "$calls")"

echo "Windows 11, PowerShell fails: said in the log, the classic menu works"
playing 22631 1
install
logged "Windows 11 menu: registering the package failed (1): stand-in refused"
logged "The classic menu (Show more options) works as before."
classic_menu_works

echo "Windows 11, removing the package fails: said in the uninstaller's log, the rest goes"
uninstall
[ "$(wc -l <"$calls")" = 2 ] || fail "PowerShell runs: $(cat "$calls")"
sed -n 2p "$calls" | grep -qF -- "$script -Action Remove -Folder \"$folder\"" ||
  fail "the uninstaller's call: $(sed -n 2p "$calls")"
installer_log uninstall >"$SCRATCH/uninstall.log" || fail "no uninstaller's log"
grep -qxF "Windows 11 menu: removing the package failed (1): stand-in refused" \
  "$SCRATCH/uninstall.log" || fail "the uninstaller's log: $(cat "$SCRATCH/uninstall.log")"
grep -qxF "Unregistered $folder\LSTCRAFT.dll" "$SCRATCH/uninstall.log" ||
  fail "the module was not unregistered: $(cat "$SCRATCH/uninstall.log")"
for key in "HKCR\\CLSID\\$clsid" "HKCR\\CLSID\\$command"; do
  host regdump "$key"
  expect_line "$key (missing)"
done
echo "pass"
