#!/usr/bin/env bash
# The 64-bit module (this build) and the 32-bit one (the build in BUILD32) registered side by
# side, each by the regsvr32 of its bitness: each view holds its own class keys (the shell
# extension's and the Windows 11 command's) and approval,
# both share the menu handlers, the file type, the user's settings file and Send To entry; the
# host of each bitness copies through its module; unregistering either one leaves the other
# working, and the last one takes everything of both.
set -euo pipefail
# shellcheck source=tests/host/wine_session.sh
source "$(dirname "$0")/../host/wine_session.sh"
session_start
: "${BUILD32:?BUILD32 is the 32-bit mingw build folder}"
BIN32=$BUILD32/bin
[ "$(wine_bits "$BIN32/LSTCRAFT.dll" || true)" = 32 ] || fail "no 32-bit module at $BIN32/LSTCRAFT.dll"
[ "$BITS" = 64 ] || fail "BUILD is not the 64-bit build"

clsid='{172F472B-9D60-49B1-8F02-48DC64D42520}'
command='{24FEF444-983F-449A-AFBE-9175F951C22D}'
approved='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Shell Extensions\Approved'
declare -A module=([64]="$(winpath "$BIN/LSTCRAFT.dll")" [32]="$(winpath "$BIN32/LSTCRAFT.dll")")
unregister_both() {
  wine_regsvr32 /u /s "${module[32]}" >/dev/null 2>&1 || true
  wine_regsvr32 /u /s "${module[64]}" >/dev/null 2>&1 || true
}
trap 'unregister_both; session_stop' EXIT

# entries VIEW: the module's values as the host of VIEW sees them, one a line, sorted.
entries() {
  host_of "$1" regdump "HKCR\\CLSID\\$clsid\\InProcServer32" "HKCR\\CLSID\\$command\\InProcServer32" \
    'HKCR\.Listcraft' \
    'HKCR\*\shellex\ContextMenuHandlers\Listcraft' \
    'HKCR\Directory\shellex\ContextMenuHandlers\Listcraft' "$approved" || fail "regdump ($1)"
  sed 's/\r$//' "$HOST_OUT" | grep -F ' [' |
    KEY="$approved [" OURS="$approved [$clsid]" \
      awk 'index($0, ENVIRON["KEY"]) != 1 || index($0, ENVIRON["OURS"]) == 1' | sort
}

# The entries that both views share, and those of one view with its class keys holding MODULE.
shared_entries() {
  printf '%s\n' "HKCR\\*\\shellex\\ContextMenuHandlers\\Listcraft [@] = $clsid" \
    "HKCR\\.Listcraft [@] = CLSID\\$clsid" \
    "HKCR\\Directory\\shellex\\ContextMenuHandlers\\Listcraft [@] = $clsid"
}
own_entries() {  # MODULE
  printf '%s\n' "HKCR\\CLSID\\$clsid\\InProcServer32 [@] = $1" \
    "HKCR\\CLSID\\$clsid\\InProcServer32 [ThreadingModel] = Apartment" \
    "HKCR\\CLSID\\$command\\InProcServer32 [@] = $1" \
    "HKCR\\CLSID\\$command\\InProcServer32 [ThreadingModel] = Apartment" \
    "$approved [$clsid] = Copy file names to clipboard"
}

# check_view VIEW registered|unregistered yes|no: the view holds its own entries (or none) and
# the shared ones (or not).
check_view() {
  local want
  want=$({
    if [ "$2" = registered ]; then own_entries "${module[$1]}"; fi
    if [ "$3" = yes ]; then shared_entries; fi
  } | sort)
  diff <(entries "$1") <(printf '%s\n' "$want" | sed '/^$/d') ||
    fail "the $1-bit view's entries differ (view $1: $2, shared keys: $3)"
}

files=$SCRATCH/files
mkdir -p "$files"
printf 'a' >"$files/one.txt"
printf 'bb' >"$files/two.txt"
one=$(winpath "$files/one.txt")
two=$(winpath "$files/two.txt")
clip=$SCRATCH/clip.txt

unregister_both
rm -rf "$(dirname "$SETTINGS")" "$SENDTO_ENTRY"
[ -z "$(entries 64)$(entries 32)" ] || fail "entries left from before: $(entries 64) $(entries 32)"

echo "the 32-bit module alone sets up the user whom both share"
wine_regsvr32 /s "${module[32]}" >/dev/null 2>&1 || fail "32-bit regsvr32"
check_view 32 registered yes
check_view 64 unregistered yes
[ -f "$SETTINGS" ] || fail "no settings file at $SETTINGS"
[ -f "$SENDTO_ENTRY" ] || fail "no Send To entry"

echo "both registered: each host copies through its module"
wine_regsvr32 /s "${module[64]}" >/dev/null 2>&1 || fail "64-bit regsvr32"
check_view 64 registered yes
check_view 32 registered yes
copies_through 64 "$one" "$two"
copies_through 32 "$one" "$two"

echo "both read the same settings file"
printf '[General]\r\nDefaultPattern=%%n%%e|\r\n' >"$SETTINGS"
for view in 64 32; do
  host_of "$view" menu "$one" "$two" --out "$(winpath "$clip")" || fail "the $view-bit menu item"
  [ "$(cat "$clip")" = "one.txt|two.txt|" ] || fail "the $view-bit module did not read the settings file"
done

echo "each writes the settings file that the other reads"
# The dialog's Copy saves the chosen pattern as LastUsed, and a dialog opens on the LastUsed row
# (on the first row, "Full paths", where there is none).
cp "$BIN/sample.ini" "$SETTINGS"
declare -A chosen=([64]="Names" [32]="Names without extension")
declare -A copied=([64]=$'one.txt\r\ntwo.txt\r\n' [32]=$'one\r\ntwo\r\n')
for writer in 64 32; do
  reader=$((96 - writer))
  host_of "$writer" menu --control --choose "${chosen[$writer]}" --drive copy "$one" "$two" \
    --out "$(winpath "$clip")" || fail "the $writer-bit dialog"
  grep -q "^LastUsed=${chosen[$writer]}"$'\r'"\?$" "$SETTINGS" ||
    fail "the $writer-bit dialog did not save LastUsed: $(grep LastUsed "$SETTINGS" || true)"
  host_of "$reader" menu --control --drive copy "$one" "$two" --out "$(winpath "$clip")" ||
    fail "the $reader-bit dialog"
  [ "$(cat "$clip"; echo .)" = "${copied[$writer]}." ] ||
    fail "the $reader-bit dialog did not open on what the $writer-bit one saved: $(cat "$clip")"
done
rm -f "$SETTINGS"

for gone in 32 64; do
  stays=$((96 - gone))
  echo "unregistering the $gone-bit module: the $stays-bit one still copies"
  wine_regsvr32 /s "${module[$stays]}" >/dev/null 2>&1 || fail "$stays-bit regsvr32"
  wine_regsvr32 /u /s "${module[$gone]}" >/dev/null 2>&1 || fail "unregistering the $gone-bit module"
  check_view "$gone" unregistered yes
  check_view "$stays" registered yes
  [ -f "$SENDTO_ENTRY" ] || fail "the Send To entry went with the $gone-bit module"
  copies_through "$stays" "$one" "$two"
done

echo "the last one takes everything of both"
wine_regsvr32 /u /s "${module[32]}" >/dev/null 2>&1 || fail "unregistering the last module"
check_view 64 unregistered no
check_view 32 unregistered no
[ ! -e "$SENDTO_ENTRY" ] || fail "the Send To entry is left"
echo "pass"
