#!/usr/bin/env bash
# Registering LSTCRAFT.dll with the platform's tool writes exactly its entries (also the second
# time): the shell extension's and, beside them, the Windows 11 command's class, and nothing
# else changes anywhere below HKLM\Software or HKCU\Software (both views); it runs the
# per-user set-up, and unregistering removes its entries but keeps the shared keys and other
# handlers (a read-only Send To entry goes too), leaving the registry's Software as it was before;
# registrations run four at once each succeed; a module path with an apostrophe, or in a folder
# named outside the ANSI code page, is registered as it is.
set -euo pipefail
# shellcheck source=tests/host/wine_session.sh
source "$(dirname "$0")/../host/wine_session.sh"
session_start

clsid='{172F472B-9D60-49B1-8F02-48DC64D42520}'
command='{24FEF444-983F-449A-AFBE-9175F951C22D}'
approved='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Shell Extensions\Approved'
keys=("HKCR\\CLSID\\$clsid" "HKCR\\CLSID\\$command" 'HKCR\.Listcraft' 'HKCR\*\shellex\ContextMenuHandlers\Listcraft'
      'HKCR\Directory\shellex\ContextMenuHandlers\Listcraft')

expected_entries() {  # MODULE
  local cls="HKCR\\CLSID\\$clsid" cmd="HKCR\\CLSID\\$command" m=$1
  cat <<LIST | sort
HKCR\\*\\shellex\\ContextMenuHandlers\\Listcraft
HKCR\\*\\shellex\\ContextMenuHandlers\\Listcraft [@] = $clsid
HKCR\\.Listcraft
HKCR\\.Listcraft [@] = CLSID\\$clsid
$cls
$cls [@] = Copy file names to clipboard
$cls [NeverShowExt] = 
$cls\\DefaultIcon
$cls\\DefaultIcon [@] = $m,0
$cls\\InProcServer32
$cls\\InProcServer32 [@] = $m
$cls\\InProcServer32 [ThreadingModel] = Apartment
$cls\\ShellEx
$cls\\ShellEx\\DropHandler
$cls\\ShellEx\\DropHandler [@] = $clsid
$cmd
$cmd [@] = Listcraft command
$cmd\\InProcServer32
$cmd\\InProcServer32 [@] = $m
$cmd\\InProcServer32 [ThreadingModel] = Apartment
HKCR\\Directory\\shellex\\ContextMenuHandlers\\Listcraft
HKCR\\Directory\\shellex\\ContextMenuHandlers\\Listcraft [@] = $clsid
LIST
}

dump_entries() {
  host regdump "${keys[@]}" || fail "regdump"
  {
    cat "$HOST_OUT"
    if wine_reg "$BITS" query "$approved" /v "$clsid" >/dev/null 2>&1; then echo approved; fi
  } |
    sed 's/\r$//' | grep -v ' (missing)$' | sort
}

# export_software NAME: the whole of HKLM\Software (both views) and HKCU\Software, as regedit
# exports them, into $SCRATCH/NAME-machine.reg and NAME-user.reg (UTF-16).
export_software() {
  "$WINE64" regedit /E "$(winpath "$SCRATCH/$1-machine.reg")" 'HKEY_LOCAL_MACHINE\Software' \
    </dev/null >/dev/null 2>&1 || fail "exporting HKLM\Software"
  "$WINE64" regedit /E "$(winpath "$SCRATCH/$1-user.reg")" 'HKEY_CURRENT_USER\Software' \
    </dev/null >/dev/null 2>&1 || fail "exporting HKCU\Software"
}

# changed_only_by_us BEFORE AFTER MODULE: between the two exports no key or value went or
# changed, and what came is exactly the module's entries (below the machine's Classes, in this
# build's view) and its approval; nothing else anywhere below Software.
changed_only_by_us() {
  expected_entries "$3" >"$SCRATCH/expected-entries"
  if ! python3 - "$SCRATCH/$1" "$SCRATCH/$2" "$clsid" "$SCRATCH/expected-entries" <<'PY2'; then
import re, sys

def parse(stem):
    keys = {}
    for part in ("machine", "user"):
        text = open(f"{stem}-{part}.reg", encoding="utf-16").read().replace("\\\n  ", "")
        key = None
        for line in text.splitlines():
            if line.startswith("[") and line.endswith("]"):
                key = line[1:-1]
                keys[key] = set()
            elif key is not None and line:
                keys[key].add(line)
    return keys

before, after, clsid = parse(sys.argv[1]), parse(sys.argv[2]), sys.argv[3]
faults = []
for key, values in before.items():
    if key not in after:
        faults.append(f"gone: [{key}]")
    elif values - after[key]:
        faults.append(f"gone or changed in [{key}]: {sorted(values - after[key])}")
came = set()
approvals = []  # (view's key, value) of every approval that came
approved = (r"HKEY_LOCAL_MACHINE\\Software\\(?:Wow6432Node\\)?"
            r"Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved$")
for key, values in after.items():
    new = values - before.get(key, set())
    if re.match(approved, key):
        approvals += [(key, value) for value in sorted(new)]
        continue
    if key not in before or new:
        m = re.match(r"HKEY_LOCAL_MACHINE\\Software\\(?:Wow6432Node\\)?Classes\\"
                     r"(?:Wow6432Node\\)?(.*)$", key)
        if not m:
            faults.append(f"came outside the classes: [{key}] {sorted(new)}")
            continue
        came.add("HKCR\\" + m.group(1))
if [value for _, value in approvals] != [f'"{clsid}"="Copy file names to clipboard"']:
    faults.append(f"approvals that came: {approvals}")
wanted = {line for line in open(sys.argv[4]).read().splitlines() if line and " [" not in line}
if came != wanted:
    faults.append(f"keys that came: {sorted(came - wanted)}; missing: {sorted(wanted - came)}")
for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
PY2
    fail "registering changed more than its entries"
  fi
}

# Another extension's handler and the approval of another class, which must survive.
wine_reg "$BITS" add 'HKCR\*\shellex\ContextMenuHandlers\Other' /ve /d '{00000000-1111-2222-3333-444444444444}' /f >/dev/null 2>&1
wine_reg "$BITS" add "$approved" /v '{00000000-1111-2222-3333-444444444444}' /d Other /f >/dev/null 2>&1

echo "registering twice"
wine_regsvr32 /u /s "$BIN/LSTCRAFT.dll" >/dev/null 2>&1 || true
rm -f "$SENDTO_ENTRY"
host regdump 'HKCR\CLSID' || fail "regdump of the classes"
cp "$HOST_OUT" "$SCRATCH/classes-before"
export_software unregistered
wine_regsvr32 /s "$BIN/LSTCRAFT.dll" >/dev/null 2>&1 || fail "regsvr32 failed"
module=$(winpath "$BIN/LSTCRAFT.dll")
export_software registered
changed_only_by_us unregistered registered "$module"
wine_reg "$BITS" add "HKCR\\CLSID\\$clsid\\Stale" /f >/dev/null 2>&1
wine_regsvr32 /s "$BIN/LSTCRAFT.dll" >/dev/null 2>&1 || fail "second regsvr32 failed"
diff <(dump_entries) <({ expected_entries "$module"; echo approved; } | sort) || fail "registry entries differ"
[ -f "$SENDTO_ENTRY" ] || fail "no SendTo entry after registration"
[ -f "$SETTINGS" ] || fail "no settings file after registration"

echo "four registrations at once, six times over, one of them an unregistration"
for round in 1 2 3 4 5 6; do
  pids=()
  for flag in "" "" "" /u; do
    # shellcheck disable=SC2086  # the empty flag is no argument
    wine_regsvr32 $flag /s "$BIN/LSTCRAFT.dll" >/dev/null 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || fail "round $round: a registration run at once with others failed"
  done
done
wine_regsvr32 /s "$BIN/LSTCRAFT.dll" >/dev/null 2>&1 || fail "regsvr32 after the rounds failed"
diff <(dump_entries) <({ expected_entries "$module"; echo approved; } | sort) ||
  fail "registry entries differ after the rounds"

echo "unregistering, with a read-only Send To entry"
chmod a-w "$SENDTO_ENTRY"
wine_regsvr32 /u /s "$BIN/LSTCRAFT.dll" >/dev/null 2>&1 || fail "unregistering failed"
[ -z "$(dump_entries)" ] || fail "entries left after unregistering: $(dump_entries)"
host regdump 'HKCR\*\shellex\ContextMenuHandlers' 'HKCR\Directory\shellex\ContextMenuHandlers' "$approved"
expect_line 'HKCR\*\shellex\ContextMenuHandlers\Other [@] = {00000000-1111-2222-3333-444444444444}'
expect_line 'HKCR\Directory\shellex\ContextMenuHandlers'
expect_line "$approved [{00000000-1111-2222-3333-444444444444}] = Other"
[ ! -e "$SENDTO_ENTRY" ] || fail "the SendTo entry survived unregistering"
[ -f "$SETTINGS" ] || fail "the settings file went with unregistering"
wine_regsvr32 /u /s "$BIN/LSTCRAFT.dll" >/dev/null 2>&1 || fail "unregistering what is gone failed"
host regdump 'HKCR\CLSID' || fail "regdump of the classes"
diff "$SCRATCH/classes-before" "$HOST_OUT" || fail "the classes changed by registering and unregistering"
export_software unregistered-again
for part in machine user; do
  cmp -s "$SCRATCH/unregistered-$part.reg" "$SCRATCH/unregistered-again-$part.reg" ||
    fail "the $part's Software differs after registering and unregistering: $(diff \
      <(iconv -f UTF-16 -t UTF-8 "$SCRATCH/unregistered-$part.reg") \
      <(iconv -f UTF-16 -t UTF-8 "$SCRATCH/unregistered-again-$part.reg") | head -20)"
done

echo "a module path with an apostrophe"
odd="$SCRATCH/Bob's Tools"
mkdir -p "$odd"
cp "$BIN/LSTCRAFT.dll" "$BIN/sample.ini" "$BIN/newpatterns.ini" "$odd/"
wine_regsvr32 /s "$(winpath "$odd/LSTCRAFT.dll")" >/dev/null 2>&1 || fail "regsvr32 in $odd failed"
diff <(dump_entries) <({ expected_entries "$(winpath "$odd/LSTCRAFT.dll")"; echo approved; } | sort) ||
  fail "entries for the apostrophe path differ"
mkdir -p "$SCRATCH/pick"
echo x >"$SCRATCH/pick/one.txt"
host menu "$(winpath "$SCRATCH/pick/one.txt")" --out "$(winpath "$SCRATCH/clip.txt")" || fail "menu from $odd"
[ "$(cat "$SCRATCH/clip.txt")" = "$(winpath "$SCRATCH/pick/one.txt")"$'\r' ] || fail "copy from $odd"
wine_regsvr32 /u /s "$(winpath "$odd/LSTCRAFT.dll")" >/dev/null 2>&1 || true

echo "a module folder outside the ANSI code page"
far="$SCRATCH/日本 Ωδ 📄"
mkdir -p "$far"
cp "$BIN/LSTCRAFT.dll" "$BIN/newpatterns.ini" "$far/"
# A sample of its own, so that the settings file shows which sample it was made from.
sed 's/^\[Patterns\]\r\?$/&\nFrom afar=%n/' "$BIN/sample.ini" >"$far/sample.ini"
grep -q '^From afar=%n' "$far/sample.ini" || fail "no pattern of its own in the far sample"
rm -f "$SETTINGS"
# Wine makes the wide command line from ours by the locale's character set.
LC_ALL=C.UTF-8 wine_regsvr32 /s "$(winpath "$far/LSTCRAFT.dll")" >/dev/null 2>&1 ||
  fail "regsvr32 in $far failed"
grep -q '^From afar=%n' "$SETTINGS" || fail "the settings file was not made from the sample in $far"
diff <(dump_entries) <({ expected_entries "$(winpath "$far/LSTCRAFT.dll")"; echo approved; } | sort) ||
  fail "entries for the path outside the code page differ"
host menu "$(winpath "$SCRATCH/pick/one.txt")" --out "$(winpath "$SCRATCH/clip.txt")" || fail "menu from $far"
[ "$(cat "$SCRATCH/clip.txt")" = "$(winpath "$SCRATCH/pick/one.txt")"$'\r' ] || fail "copy from $far"
LC_ALL=C.UTF-8 wine_regsvr32 /u /s "$(winpath "$far/LSTCRAFT.dll")" >/dev/null 2>&1 || true
[ -z "$(dump_entries)" ] || fail "entries left after unregistering from $far: $(dump_entries)"

echo "a module folder without sample.ini: the registration says that the set-up failed"
bare="$SCRATCH/bare"
mkdir -p "$bare"
cp "$BIN/LSTCRAFT.dll" "$bare/"
rm -f "$SETTINGS"
wine_regsvr32 /s "$(winpath "$bare/LSTCRAFT.dll")" >/dev/null 2>&1 &&
  fail "regsvr32 without sample.ini succeeded"
[ ! -e "$SETTINGS" ] || fail "a settings file without a sample"
wine_regsvr32 /u /s "$(winpath "$bare/LSTCRAFT.dll")" >/dev/null 2>&1 || fail "unregistering from $bare"
[ -z "$(dump_entries)" ] || fail "entries left after unregistering from $bare: $(dump_entries)"

echo "the set-up entry points through rundll32"
wine_rundll32 "$BIN/LSTCRAFT.dll",CreateUserSettings >/dev/null 2>&1 || true
[ -f "$SENDTO_ENTRY" ] || fail "CreateUserSettings made no SendTo entry"
chmod a-w "$SENDTO_ENTRY"
wine_rundll32 "$BIN/LSTCRAFT.dll",RemoveUserSettings >/dev/null 2>&1 || true
[ ! -e "$SENDTO_ENTRY" ] || fail "RemoveUserSettings left the SendTo entry"

echo "exports at their ordinals, under their plain names"
objdump=x86_64-w64-mingw32-objdump
[ "$BITS" = 64 ] || objdump=i686-w64-mingw32-objdump
table=$($objdump -p "$BIN/LSTCRAFT.dll")
# The name table: "[ordinal - base] name"; any name, so that a decorated one (Name@12) shows.
exports=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^\t\[ *\([0-9]*\)\] \(.*\)$/\1 \2/p' <<<"$table" |
  sort -n)
[ "$exports" = "$(printf '0 DllCanUnloadNow\n1 DllGetClassObject\n2 DllRegisterServer\n3 DllUnregisterServer\n39 CreateUserSettings\n40 RemoveUserSettings')" ] ||
  fail "export table: $exports"
grep -qE '^Ordinal Base[[:space:]]+1$' <<<"$table" || fail "the ordinals do not start at 1"
grep -q '^Name .* LSTCRAFT.dll$' <<<"$table" || fail "export name"
echo "pass"
