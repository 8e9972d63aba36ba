#!/usr/bin/env bash
# The installer and the uninstaller while running programs have LSTCRAFT.dll loaded, as
# Explorer always has (a 64-bit host the 64-bit module, a 32-bit host the 32-bit one), and while
# listcraft.exe runs: an update renames each loaded module (and the running program) aside,
# puts the new one in place, registers it and has the old one removed at the next restart; the uninstaller unregisters, removes what it can, has the rest
# removed at the next restart, keeps its Uninstall entry and says that a restart finishes the
# removal (exit code 3010, also when only listcraft.exe runs); the restart (wineboot -r) removes the files, and the uninstaller run
# again at the logon removes the folders and the entry. An install between such an uninstall
# and the restart is kept whole: the restart removes only the old modules and the logon runs
# no uninstaller. Each step checks the files of both folders, the registry in both views, the
# log and the exit code of the program itself.
set -euo pipefail
# shellcheck source=tests/host/wine_session.sh
source "$(dirname "$0")/../host/wine_session.sh"
installer_start
PROGRAM32=$WINEPREFIX/drive_c/Program\ Files\ \(x86\)/Listcraft
INSTALLED32='C:\Program Files (x86)\Listcraft\LSTCRAFT.dll'
runonce='HKLM\Software\Microsoft\Windows\CurrentVersion\RunOnce'
session_manager='HKLM\System\CurrentControlSet\Control\Session Manager'

expect_log() {  # setup|uninstall TEXT
  installer_log "$1" | grep -qxF -- "$2" ||
    fail "the $1 log lacks '$2'; it reads: $(installer_log "$1")"
}
# pending: the file operations waiting for the next restart, as reg shows them: the paths one
# after the other, each followed by \0.
pending() {
  wine_reg 64 query "$session_manager" /v PendingFileRenameOperations 2>/dev/null |
    tr -d '\r' | sed -n 's/.*REG_MULTI_SZ *//p' || true
}
# value VIEW KEY NAME: the data of a value, empty when there is none.
value() {
  wine_reg "$1" query "$2" /v "$3" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$3 *REG_[A-Z_]* *//p" ||
    true
}
class_in_view() {  # VIEW: the class's server path in that view, empty when unregistered
  wine_reg "$1" query "HKCR\\CLSID\\$CLSID\\InProcServer32" /ve 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *(Default) *REG_SZ *//p' || true
}
# run COMMAND-LINE: the program's own exit code (which may not fit an exit status).
run() {
  host run "$1" || fail "cannot run $1"
  sed -n 's/^exit code: //p' "$HOST_OUT"
}
# uninstall: a copy of the uninstaller outside the program folder, run in place of it (_?=),
# so that its own exit code is seen rather than that of the launcher that starts a copy.
uninstall() {
  cp "$PROGRAM/uninstall.exe" "$SCRATCH/uninstall.exe"
  run "\"$(winpath "$SCRATCH/uninstall.exe")\" /S _?=C:\Program Files\Listcraft"
}

holders=()
# hold N [32]: host N (64-bit, or 32-bit) has the registered module of its bitness loaded until
# release N.
hold() {
  local file=$SCRATCH/held-$1.txt exe=$BIN/listcraft_host.exe module=$INSTALLED
  if [ "${2:-64}" = 32 ]; then
    exe=${BUILD32:?the 32-bit build}/bin/listcraft_host.exe
    module=$INSTALLED32
  fi
  rm -f "$file"
  wine_exe "$exe" hold "$(winpath "$file")" >"$SCRATCH/hold-$1.out" 2>&1 </dev/null &
  holders[$1]=$!
  for _ in $(seq 600); do [ -s "$file" ] && break; sleep 0.1; done
  [ -s "$file" ] || fail "host $1 did not load the module: $(cat "$SCRATCH/hold-$1.out")"
  [ "$(tr -d '\r\n' <"$file")" = "$module" ] || fail "host $1 loaded $(cat "$file"), not $module"
}
release() {
  rm -f "$SCRATCH/held-$1.txt"
  wait "${holders[$1]}" || fail "holding host $1 failed: $(cat "$SCRATCH/hold-$1.out")"
  unset "holders[$1]"
}
clis=()
writers=()
# run_cli N: the installed listcraft.exe runs, waiting for names on standard input, until
# end_cli N.
run_cli() {
  local fifo=$SCRATCH/cli-$1.fifo
  rm -f "$fifo"
  mkfifo "$fifo"
  sleep 600 >"$fifo" &  # keeps its standard input open
  writers[$1]=$!
  "$WINE64" "$PROGRAM/listcraft.exe" -o - <"$fifo" >/dev/null 2>&1 &
  clis[$1]=$!
  for _ in $(seq 300); do
    grep -qF "$PROGRAM/listcraft.exe" "/proc/${clis[$1]}/maps" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "listcraft.exe $1 did not start"
}
end_cli() {
  kill "${writers[$1]}" 2>/dev/null || true
  wait "${writers[$1]}" 2>/dev/null || true
  wait "${clis[$1]}" 2>/dev/null || true
  unset "writers[$1]" "clis[$1]"
}
stop_holders() {
  local n
  for n in "${!holders[@]}"; do
    rm -f "$SCRATCH/held-$n.txt"
    wait "${holders[$n]}" || true
  done
  for n in "${!clis[@]}"; do end_cli "$n"; done
}
trap 'stop_holders; session_stop' EXIT
# gone_or_pending FOLDER WINDOWS-FOLDER: every file of FOLDER but the uninstaller waits for the
# restart.
gone_or_pending() {
  local f name left=()
  for f in "$1"/*; do
    [ -e "$f" ] || continue
    name=${f##*/}
    [ "$name" = uninstall.exe ] && continue
    pending | grep -qiF "$2\\$name\\0" || left+=("$name")
  done
  [ "${#left[@]}" = 0 ] || fail "neither removed nor waiting for the restart in $2: ${left[*]}"
}
# restart: the holding programs end and Windows restarts, carrying out the operations that
# wait for it and the RunOnce command (an uninstaller that returns at once).
restart() {
  local n
  for n in "${!holders[@]}"; do release "$n"; done
  for n in "${!clis[@]}"; do end_cli "$n"; done
  "$WINE64" wineboot -r >/dev/null 2>&1 </dev/null || true
}

# Start from a machine without Listcraft and with nothing waiting for a restart.
wine_regsvr32 /u /s "$BIN/LSTCRAFT.dll" >/dev/null 2>&1 || true
wine_reg 64 delete "$session_manager" /v PendingFileRenameOperations /f >/dev/null 2>&1 || true
wine_reg 64 delete "$runonce" /v Listcraft /f >/dev/null 2>&1 || true
rm -rf "$PROGRAM"

echo "installing, then the module loaded by a running host"
[ "$(run "\"$(winpath "$SETUP")\" /S")" = 0 ] || fail "the installer failed"
expect_log setup "Registered $INSTALLED"
hold 1
hold 3 32
run_cli 1

echo "reinstalling while both modules are loaded and listcraft.exe runs"
code=$(run "\"$(winpath "$SETUP")\" /S")
[ "$code" = 0 ] || fail "the update ended with $code: $(installer_log setup)"
expect_log setup "$INSTALLED is in use: renamed to LSTCRAFT-old-1.dll"
expect_log setup "In use, removed at the next restart: C:\\Program Files\\Listcraft\\LSTCRAFT-old-1.dll"
expect_log setup "The programs that have the old LSTCRAFT.dll loaded use it until they restart"
expect_log setup "Registered $INSTALLED"
expect_log setup "$INSTALLED32 is in use: renamed to LSTCRAFT-old-1.dll"
expect_log setup "In use, removed at the next restart: C:\\Program Files (x86)\\Listcraft\\LSTCRAFT-old-1.dll"
expect_log setup "Registered $INSTALLED32"
expect_log setup "C:\\Program Files\\Listcraft\\listcraft.exe is in use: renamed to listcraft-old-1.exe"
expect_log setup "In use, removed at the next restart: C:\\Program Files\\Listcraft\\listcraft-old-1.exe"
cmp -s "$PROGRAM/listcraft.exe" "$BIN/listcraft.exe" || fail "the new listcraft.exe is not in place"
pending | grep -qiF 'Program Files\Listcraft\listcraft.exe\0' &&
  fail "the new listcraft.exe would be removed at restart"
cmp -s "$PROGRAM/LSTCRAFT.dll" "$BIN/LSTCRAFT.dll" || fail "the new module is not in place"
cmp -s "$PROGRAM32/LSTCRAFT.dll" "$BUILD32/bin/LSTCRAFT.dll" || fail "the new 32-bit module is not in place"
[ -f "$PROGRAM32/LSTCRAFT-old-1.dll" ] || fail "the loaded 32-bit module was not renamed aside"
pending | grep -qiF 'Program Files (x86)\Listcraft\LSTCRAFT-old-1.dll' ||
  fail "the old 32-bit module is not removed at restart: $(pending)"
pending | grep -qiF 'Program Files (x86)\Listcraft\LSTCRAFT.dll\0' &&
  fail "the new 32-bit module would be removed at restart"
[ "$(class_in_view 32)" = "$INSTALLED32" ] || fail "the 32-bit class names '$(class_in_view 32)'"
[ -f "$PROGRAM/LSTCRAFT-old-1.dll" ] || fail "the loaded module was not renamed aside"
pending | grep -qiF 'Program Files\Listcraft\LSTCRAFT-old-1.dll' ||
  fail "the old module is not removed at restart: $(pending)"
pending | grep -qiF 'Program Files\Listcraft\LSTCRAFT.dll\0' &&
  fail "the new module would be removed at restart"
[ "$(class_in_view 64)" = "$INSTALLED" ] || fail "the class names '$(class_in_view 64)'"
[ -n "$(value 64 "$UNINSTALL_KEY" DisplayName)" ] || fail "no Uninstall entry after the update"
mkdir -p "$SCRATCH/picked"
printf 'x' >"$SCRATCH/picked/one.txt"
one=$(winpath "$SCRATCH/picked/one.txt")
host menu "$one" --out "$(winpath "$SCRATCH/clip.txt")" || fail "the menu item with the new module"
[ "$(cat "$SCRATCH/clip.txt")" = "$one"$'\r' ] || fail "clipboard with the new module"

echo "uninstalling while the new modules and the old ones are loaded"
hold 2
hold 4 32
run_cli 2
code=$(uninstall)
[ "$code" = 3010 ] || fail "the uninstaller ended with $code, not 3010: $(installer_log uninstall)"
expect_log uninstall "Unregistered $INSTALLED"
expect_log uninstall "Unregistered $INSTALLED32"
expect_log uninstall "$INSTALLED is in use: renamed to LSTCRAFT-old-2.dll"
expect_log uninstall "$INSTALLED32 is in use: renamed to LSTCRAFT-old-2.dll"
expect_log uninstall "C:\Program Files\Listcraft\listcraft.exe is in use: renamed to listcraft-old-2.exe"
for old in 1 2; do
  expect_log uninstall "In use, removed at the next restart: C:\Program Files\Listcraft\LSTCRAFT-old-$old.dll"
  expect_log uninstall "In use, removed at the next restart: C:\Program Files (x86)\Listcraft\LSTCRAFT-old-$old.dll"
done
expect_log uninstall "A program still has LSTCRAFT.dll loaded: a restart of Windows finishes the removal"
# Both unregistrations come before the first file is touched.
unregistered=$(installer_log uninstall | grep -n '^Unregistered ' | tail -1 | cut -d: -f1)
touched=$(installer_log uninstall | grep -nE ' is in use|removed at the next restart' | head -1 | cut -d: -f1)
[ "${unregistered:-0}" -gt 0 ] || fail "the log says no unregistration: $(installer_log uninstall)"
[ "$unregistered" -lt "${touched:-0}" ] ||
  fail "files were touched before the modules were unregistered: $(installer_log uninstall)"
[ -z "$(class_in_view 64)" ] || fail "the class is still registered (64-bit view)"
[ -z "$(class_in_view 32)" ] || fail "the class is still registered (32-bit view)"
[ ! -e "$SENDTO_ENTRY" ] || fail "the Send To entry is left"
[ -f "$SETTINGS" ] || fail "the user's settings file went too"
# Every file is gone or waits for the restart; the uninstaller and its entry stay until then.
gone_or_pending "$PROGRAM" 'Program Files\Listcraft'
gone_or_pending "$PROGRAM32" 'Program Files (x86)\Listcraft'
[ -f "$PROGRAM/uninstall.exe" ] || fail "the uninstaller went before the restart"
[ -n "$(value 64 "$UNINSTALL_KEY" DisplayName)" ] || fail "the Uninstall entry went before the files"
value 64 "$runonce" Listcraft | grep -qF 'uninstall.exe" /S' ||
  fail "nothing finishes the removal after the restart"

echo "the programs end and Windows restarts"
restart
# The restart removes the files in use; the uninstaller run again at the logon removes the rest
# from a copy of itself in the temporary folder, returning at once.
for _ in $(seq 300); do [ -e "$PROGRAM" ] || [ -e "$PROGRAM32" ] || break; sleep 0.2; done
[ ! -e "$PROGRAM" ] || fail "the program folder is still there: $(ls "$PROGRAM")"
[ ! -e "$PROGRAM32" ] || fail "the 32-bit module's folder is still there: $(ls "$PROGRAM32")"
for _ in $(seq 100); do [ -z "$(value 64 "$UNINSTALL_KEY" DisplayName)" ] && break; sleep 0.2; done
[ -z "$(value 64 "$UNINSTALL_KEY" DisplayName)" ] || fail "the Uninstall entry outlived the files"
[ -z "$(value 64 "$runonce" Listcraft)" ] || fail "the logon step is still waiting"
pending | grep -qiF "\\Listcraft\\" && fail "still waiting for a restart: $(pending)"

echo "installing again between an uninstall that waits for the restart and the restart"
[ "$(run "\"$(winpath "$SETUP")\" /S")" = 0 ] || fail "the install failed: $(installer_log setup)"
hold 5
hold 6 32
run_cli 3
code=$(uninstall)
[ "$code" = 3010 ] || fail "the second uninstall ended with $code: $(installer_log uninstall)"
code=$(run "\"$(winpath "$SETUP")\" /S")
[ "$code" = 0 ] || fail "the install before the restart ended with $code: $(installer_log setup)"
expect_log setup "Registered $INSTALLED"
expect_log setup "Registered $INSTALLED32"
cmp -s "$PROGRAM/LSTCRAFT.dll" "$BIN/LSTCRAFT.dll" || fail "no new module in place"
cmp -s "$PROGRAM32/LSTCRAFT.dll" "$BUILD32/bin/LSTCRAFT.dll" || fail "no new 32-bit module in place"
cmp -s "$PROGRAM/listcraft.exe" "$BIN/listcraft.exe" || fail "no new listcraft.exe in place"
# Only the files renamed aside wait for the restart.
waiting=$(pending | sed 's/\\0/\n/g' | grep -iF "\\Listcraft\\" || true)
[ -n "$waiting" ] || fail "the old modules no longer wait for the restart"
grep -viE '\\[a-z]+-old-[0-9]+\.[a-z]+$' <<<"$waiting" &&
  fail "the restart would remove a file of the new install"
[ -z "$(value 64 "$runonce" Listcraft)" ] || fail "the next logon would uninstall the new install"
[ -n "$(value 64 "$UNINSTALL_KEY" DisplayName)" ] || fail "no Uninstall entry for the new install"
[ "$(class_in_view 64)" = "$INSTALLED" ] || fail "the class names '$(class_in_view 64)'"
[ "$(class_in_view 32)" = "$INSTALLED32" ] || fail "the 32-bit class names '$(class_in_view 32)'"
[ -f "$SENDTO_ENTRY" ] || fail "no Send To entry after the install"
restart
for _ in $(seq 300); do
  ls "$PROGRAM"/*-old-* "$PROGRAM32"/*-old-* >/dev/null 2>&1 || break
  sleep 0.2
done
ls "$PROGRAM"/*-old-* "$PROGRAM32"/*-old-* 2>/dev/null && fail "the restart left the old files"
for f in LSTCRAFT.dll listcraft.exe sample.ini newpatterns.ini LSTCRAFT.html uninstall.exe; do
  [ -f "$PROGRAM/$f" ] || fail "the restart removed $f of the new install"
done
for f in LSTCRAFT.dll sample.ini newpatterns.ini LSTCRAFT.html; do
  [ -f "$PROGRAM32/$f" ] || fail "the restart removed $f of the new 32-bit module"
done
[ -n "$(value 64 "$UNINSTALL_KEY" DisplayName)" ] || fail "the restart removed the Uninstall entry"
printf 'y' >"$SCRATCH/picked/two.txt"
copies_through 64 "$one" "$(winpath "$SCRATCH/picked/two.txt")"
copies_through 32 "$one" "$(winpath "$SCRATCH/picked/two.txt")"

echo "uninstalling while only listcraft.exe runs"
run_cli 4
code=$(uninstall)
[ "$code" = 3010 ] || fail "the uninstaller ended with $code, not 3010: $(installer_log uninstall)"
expect_log uninstall "C:\Program Files\Listcraft\listcraft.exe is in use: renamed to listcraft-old-1.exe"
expect_log uninstall "A program still holds a file of Listcraft: a restart of Windows finishes the removal"
gone_or_pending "$PROGRAM" 'Program Files\Listcraft'
[ ! -e "$PROGRAM32" ] || fail "the 32-bit module's folder is left: $(ls "$PROGRAM32")"
[ -n "$(value 64 "$UNINSTALL_KEY" DisplayName)" ] || fail "the Uninstall entry went before the files"
restart
for _ in $(seq 300); do [ -e "$PROGRAM" ] || break; sleep 0.2; done
[ ! -e "$PROGRAM" ] || fail "the program folder is still there: $(ls "$PROGRAM")"
for _ in $(seq 100); do [ -z "$(value 64 "$UNINSTALL_KEY" DisplayName)" ] && break; sleep 0.2; done
[ -z "$(value 64 "$UNINSTALL_KEY" DisplayName)" ] || fail "the Uninstall entry outlived the files"

echo "installing, then uninstalling with nothing loaded"
[ "$(run "\"$(winpath "$SETUP")\" /S")" = 0 ] || fail "the install failed: $(installer_log setup)"
code=$(uninstall)
[ "$code" = 0 ] || fail "the uninstaller ended with $code: $(installer_log uninstall)"
expect_log uninstall "Removed C:\Program Files\Listcraft"
[ ! -e "$PROGRAM" ] || fail "the program folder is left: $(ls "$PROGRAM")"
[ ! -e "$PROGRAM32" ] || fail "the 32-bit module's folder is left: $(ls "$PROGRAM32")"
[ -z "$(value 64 "$UNINSTALL_KEY" DisplayName)" ] || fail "the Uninstall entry is left"
pending | grep -qiF "\\Listcraft\\" && fail "waiting for a restart: $(pending)"
echo "pass"
