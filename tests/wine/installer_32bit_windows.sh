#!/usr/bin/env bash
# The installer on 32-bit Windows (a 32-bit Wine prefix of its own, booted once beside the
# checkout's): it installs the 32-bit module and the 32-bit listcraft.exe alone in the program
# folder and registers the module; names copy through it from the 32-bit host (BUILD32); the
# silent uninstall then leaves nothing of it behind but the user's settings file.
set -euo pipefail
# shellcheck source=tests/host/wine_session.sh
source "$(dirname "$0")/../host/wine_session.sh"
session_start
: "${BUILD32:?BUILD32 is the 32-bit mingw build folder}"
setup=$BUILD/listcraft-setup.exe
[ -f "$setup" ] || fail "no installer at $setup"
clsid='{172F472B-9D60-49B1-8F02-48DC64D42520}'
approved='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Shell Extensions\Approved'

# The 32-bit prefix has a server of its own, started detached from our pipes (as wine_start does
# for the checkout's prefix) and stopped at the end; the display is the session's.
x86=${WINEPREFIX}-32bit-windows
x86() { WINEPREFIX=$x86 WINEARCH=win32 "$@"; }
x86_stop() {
  x86 wineserver -k >/dev/null 2>&1 </dev/null || true
  x86 wineserver -w >/dev/null 2>&1 </dev/null || true
}
trap 'x86_stop; session_stop' EXIT
if [ ! -f "$x86/system.reg" ]; then
  echo "booting a 32-bit prefix at $x86 (once)"
  x86 wine wineboot -i >/dev/null 2>&1 </dev/null || true
  x86 wineserver -w
fi
x86 wineserver -p >/dev/null 2>&1 </dev/null
x86 wine cmd /c exit >/dev/null 2>&1 </dev/null || fail "the 32-bit prefix starts no program"
[ ! -e "$x86/drive_c/windows/syswow64" ] || fail "the prefix at $x86 is not a 32-bit one"
program=$x86/drive_c/Program\ Files/Listcraft
user_dir=$x86/drive_c/users/$(id -un)/AppData/Roaming
settings=$user_dir/Morvalin/Lstcraft/Lstcraft.ini
sendto="$user_dir/Microsoft/Windows/SendTo/Copy Names to clip.Listcraft"
rm -rf "$(dirname "$settings")" "$sendto"
x86host() { x86 wine "$BUILD32/bin/listcraft_host.exe" "$@" >"$HOST_OUT" 2>/dev/null </dev/null; }

echo "installing silently on 32-bit Windows"
x86 wine "$setup" /S >/dev/null 2>&1 </dev/null || fail "the installer failed"
for f in LSTCRAFT.dll LSTCRAFT.html sample.ini newpatterns.ini listcraft.exe uninstall.exe; do
  [ -f "$program/$f" ] || fail "not installed: $f"
done
for f in LSTCRAFT.dll listcraft.exe; do
  [ "$(wine_bits "$program/$f")" = 32 ] || fail "$f is not the 32-bit one"
done
[ ! -e "$x86/drive_c/Program Files (x86)" ] || fail "a 32-bit program folder on 32-bit Windows"
x86host regdump "HKCR\\CLSID\\$clsid\\InProcServer32" "$approved"
expect_line "HKCR\\CLSID\\$clsid\\InProcServer32 [@] = C:\\Program Files\\Listcraft\\LSTCRAFT.dll"
expect_line "$approved [$clsid] = Copy file names to clipboard"
[ -f "$settings" ] || fail "the installing user has no settings file"
[ -f "$sendto" ] || fail "the installing user has no Send To entry"

echo "copying names through the installed module"
printf 'x' >"$SCRATCH/one.txt"
one=$(winpath "$SCRATCH/one.txt")
x86host menu "$one" --out "$(winpath "$SCRATCH/clip.txt")" || fail "the menu item"
[ "$(cat "$SCRATCH/clip.txt"; echo .)" = "$one"$'\r\n.' ] || fail "clipboard after the menu"
x86 wine "$program/listcraft.exe" --version >/dev/null 2>&1 </dev/null || fail "listcraft.exe does not run"

echo "uninstalling silently"
x86 wine "$program/uninstall.exe" /S >/dev/null 2>&1 </dev/null || fail "the uninstaller failed"
for _ in $(seq 300); do [ -e "$program" ] || break; sleep 0.2; done
[ ! -e "$program" ] || fail "the program folder is still there: $(ls "$program")"
x86host regdump "HKCR\\CLSID\\$clsid" 'HKCR\.Listcraft' 'HKCR\*\shellex\ContextMenuHandlers\Listcraft' \
  'HKCR\Directory\shellex\ContextMenuHandlers\Listcraft'
[ "$(grep -vc ' (missing)$' "$HOST_OUT")" = 0 ] || fail "registry entries left"
[ ! -e "$sendto" ] || fail "the Send To entry is left"
[ -f "$settings" ] || fail "the user's settings file went too"
echo "pass"
