#!/usr/bin/env bash
# The file managers' right-click entries that listcraft --setup writes, in private XDG folders:
# checked with each ecosystem's tools (desktop-file-validate, xmllint, a parser of the Nemo and
# PCManFM-Qt keys); every entry run as its file manager runs it on a folder, a name with a space
# and a non-ASCII name, the clipboard read back with xclip under Xvfb; --setup twice, --remove
# and --setup again leave the same files; the user's own Thunar action and Nautilus script
# survive every step; a malformed uca.xml is left untouched; a notification without a terminal;
# the entries of a set-up given --settings FILE read FILE; "Patterns…" hands the dialog the
# selection and the settings file; entries only for the file managers on PATH, and a running
# Thunar said.
# Usage: desktop_entries.sh PATH-OF-LISTCRAFT
set -euo pipefail
# shellcheck source=scripts/virtual-display.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/virtual-display.sh"
built=$(realpath "${1:?the listcraft program}")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
for tool in desktop-file-validate xmllint xclip Xvfb python3; do
  command -v "$tool" >/dev/null || { echo "desktop_entries: $tool is missing (scripts/deps installs it)"; exit 1; }
done
tmp=$(mktemp -d)
xvfb=
thunar=
cleanup() {
  [ -z "$thunar" ] || { kill "$thunar" 2>/dev/null || true; wait "$thunar" 2>/dev/null || true; }
  [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; }
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -e "$tmp/err" ] && { echo "--- err"; cat "$tmp/err"; }; exit 1; }

# The program with its shipped files, and beside it a stand-in for the dialog, which writes
# what `listcraft -o` gives for the arguments it was given (the settings file, the files).
mkdir -p "$tmp/prog"
cp "$built" "$(dirname "$built")/sample.ini" "$(dirname "$built")/newpatterns.ini" "$tmp/prog/"
program=$tmp/prog/listcraft
printf '#!/bin/sh\nexec "%s" -o "$@" >"%s/dialog-out"\n' "$program" "$tmp" >"$tmp/prog/listcraft-dialog"
chmod +x "$tmp/prog/listcraft-dialog"
# Every file manager on PATH, as programs that do nothing.
mkdir -p "$tmp/managers"
for m in nautilus caja nemo dolphin thunar pcmanfm-qt; do
  printf '#!/bin/sh\nexit 0\n' >"$tmp/managers/$m" && chmod +x "$tmp/managers/$m"
done
export PATH=$tmp/managers:$PATH

export XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
data=$XDG_DATA_HOME config=$XDG_CONFIG_HOME
hostile="it's \"\$(touch $tmp/pwned)\" \`touch $tmp/pwned\` %F %% ; & <b>"
mkdir -p "$config/Morvalin/Lstcraft" "$config/Thunar" "$data/nautilus/scripts"
printf '[General]\nVersion=99\n[Patterns]\nBare names=%%n%%e\\n\n%s=[%%n]\\t\nSizes=%%n %%s\\n\n' \
  "$hostile" >"$config/Morvalin/Lstcraft/Lstcraft.ini"
# The user's own: a Thunar action (and a comment) and a Nautilus script.
cat >"$config/Thunar/uca.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<actions>
<action>
	<icon>utilities-terminal</icon>
	<name>Open Terminal Here</name>
	<unique-id>1600000000000000-1</unique-id>
	<command>exo-open --working-directory %f --launch TerminalEmulator</command>
	<description>Mine &amp; only mine</description>
	<patterns>*</patterns>
	<startup-notify/>
	<directories/>
</action>
<!-- keep this -->
</actions>
XML
printf '#!/bin/sh\necho mine\n' >"$data/nautilus/scripts/My script"
chmod +x "$data/nautilus/scripts/My script"
cp "$config/Thunar/uca.xml" "$tmp/uca.mine"

# Every file and folder below the two homes, with its mode and content hash.
snapshot() {
  (cd "$tmp" && find data config -printf '%y %m %p\n' | sort | while read -r type mode path; do
    if [ "$type" = f ]; then echo "$type $mode $path $(sha1sum <"$path" | cut -d' ' -f1)"
    else echo "$type $mode $path"; fi
  done)
}
mine_intact() {
  python3 - "$config/Thunar/uca.xml" "$tmp/uca.mine" <<'PY' || fail "$1: the user's Thunar action is not kept byte for byte"
import sys
now, mine = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
action = mine[mine.index(b"<action>"):mine.index(b"</action>") + 9]
assert action in now and b"<!-- keep this -->" in now
PY
  { [ "$(cat "$data/nautilus/scripts/My script")" = "$(printf '#!/bin/sh\necho mine')" ] &&
    [ -x "$data/nautilus/scripts/My script" ]; } || fail "$1: the user's Nautilus script changed"
}
run() {
  rc=0
  "$program" "$@" >"$tmp/out" 2>"$tmp/err" </dev/null || rc=$?
}
before=$(snapshot)

echo "desktop_entries: --setup writes the entries"
run --setup
[ "$rc" -eq 0 ] || fail "setup ended with $rc"
grep -qF 'wrote the right-click entries for Nautilus, Caja, Nemo, Dolphin, Thunar and PCManFM-Qt (a Listcraft menu of 5 entries' "$tmp/out" ||
  fail "setup did not say what it wrote: $(cat "$tmp/out")"
! grep -q 'passed over' "$tmp/out" || fail "setup passed over a file manager on PATH"
mine_intact "first set-up"
first=$(snapshot)
actions=$data/file-manager/actions
nemo=$data/nemo/actions
scripts=$data/nautilus/scripts/Listcraft
# scripts_are NAME...: the Nautilus scripts are exactly these (in any order; Nautilus sorts them).
scripts_are() {
  [ "$(find "$scripts" -mindepth 1 -printf '%f\n' | LC_ALL=C sort)" = "$(printf '%s\n' "$@" | LC_ALL=C sort)" ] ||
    fail "Nautilus scripts: $(ls "$scripts")"
}
scripts_are "Copy names" "Bare names" "${hostile//\//-}" "Sizes" "Patterns…"
# Nemo, without submenus: two entries.
[ "$(cd "$nemo" && grep -h '^Name=' ./*.nemo_action | LC_ALL=C sort)" = "$(printf '%s\n' 'Name=Listcraft: Copy names' 'Name=Listcraft…')" ] ||
  fail "Nemo entries: $(ls "$nemo")"
[ -x "$data/kio/servicemenus/listcraft.desktop" ] || fail "the service menu is not executable"

echo "desktop_entries: each ecosystem's own checks"
desktop-file-validate "$data/kio/servicemenus/listcraft.desktop" >"$tmp/validate" 2>&1 ||
  fail "desktop-file-validate: $(cat "$tmp/validate")"
! grep -q . "$tmp/validate" || fail "desktop-file-validate warns: $(cat "$tmp/validate")"
xmllint --noout "$config/Thunar/uca.xml" || fail "xmllint refuses uca.xml"
python3 "$here/file_manager_run.py" --keys nemo "$nemo"/*.nemo_action || fail "Nemo keys"
python3 "$here/file_manager_run.py" --keys pcmanfm-qt "$actions"/*.desktop || fail "PCManFM-Qt keys"

echo "desktop_entries: every entry run as its file manager runs it"
mkdir -p "$tmp/files/sub dir"
printf 1 >"$tmp/files/with space.txt"
printf 22 >"$tmp/files/naïve café.txt"
picked=("$tmp/files/with space.txt" "$tmp/files/naïve café.txt" "$tmp/files/sub dir")
virtual_display_start 640x480x24 || fail "Xvfb did not start"
xvfb=$VIRTUAL_DISPLAY_PID
export DISPLAY=$VIRTUAL_DISPLAY
# run_entries NAME...: runs entry i (the default pattern for an empty NAME) in every file
# manager that shows it and compares the clipboard with `listcraft -o [-n NAME]` run with
# $settings_args; then the last entry, "Patterns…", whose dialog must be given the settings
# file and the selection: its stand-in writes what `listcraft -o` gives for them.
settings_args=()
run_entries() {
  local names=("$@" "") i run manager label dialog last=$#
  for i in "${!names[@]}"; do
    label=${names[$i]:-Copy names}
    dialog=
    if [ "$i" -eq "$last" ]; then dialog=1 label="Patterns…"; fi
    if [ -z "${names[$i]}" ]; then "$program" "${settings_args[@]}" -o -- "${picked[@]}" >"$tmp/expected"
    else "$program" "${settings_args[@]}" -o -n "${names[$i]}" -- "${picked[@]}" >"$tmp/expected"; fi
    runs=("nautilus|$scripts/${label//\//-}" "caja|$config/caja/scripts/Listcraft/${label//\//-}"
      "dolphin|$data/kio/servicemenus/listcraft.desktop" "pcmanfm-qt|$actions/listcraft-0$i.desktop"
      "thunar|$config/Thunar/uca.xml")
    if [ "$i" -eq 0 ] || [ -n "$dialog" ]; then runs+=("nemo|$nemo/listcraft-0$i.nemo_action"); fi
    for run in "${runs[@]}"; do
      manager=${run%%|*}
      printf 'stale' | xclip -selection clipboard -i
      rm -f "$tmp/dialog-out"
      timeout 20 python3 "$here/file_manager_run.py" "$manager" "${run#*|}" "$i" "${picked[@]}" \
        >/dev/null 2>"$tmp/err" || fail "$manager entry $i failed"
      if [ -n "$dialog" ]; then
        cmp -s "$tmp/expected" "$tmp/dialog-out" ||
          fail "$manager: the dialog was given what gives '$(cat "$tmp/dialog-out" 2>/dev/null)'"
        continue
      fi
      timeout 10 xclip -o -selection clipboard >"$tmp/clip"
      cmp -s "$tmp/expected" "$tmp/clip" || fail "$manager entry $i: the clipboard holds '$(cat "$tmp/clip")'"
    done
  done
}
run_entries "" "Bare names" "$hostile" "Sizes"
[ ! -e "$tmp/pwned" ] || fail "a pattern name ran a command"

echo "desktop_entries: a notification tells the outcome without a terminal"
mkdir -p "$tmp/bin"
printf '#!/bin/sh\nprintf "%%s|" "$@" >>"%s/notified"\n' "$tmp" >"$tmp/bin/notify-send"
chmod +x "$tmp/bin/notify-send"
PATH=$tmp/bin:$PATH DBUS_SESSION_BUS_ADDRESS=unix:path=$tmp/none \
  "$scripts/Copy names" "${picked[@]}" >/dev/null 2>&1 </dev/null
grep -qF '|Listcraft|Copied 3 names|' "$tmp/notified" || fail "no notification: $(cat "$tmp/notified" 2>/dev/null)"
rm -f "$tmp/notified"
PATH=$tmp/bin:$PATH DBUS_SESSION_BUS_ADDRESS=unix:path=$tmp/none \
  "$scripts/Copy names" "$tmp/files/gone.txt" >/dev/null 2>&1 </dev/null || true
grep -qF "|cannot find '$tmp/files/gone.txt'|" "$tmp/notified" || fail "no error notified: $(cat "$tmp/notified" 2>/dev/null)"
rm -f "$tmp/notified"
PATH=$tmp/bin:$PATH "$scripts/Copy names" "${picked[@]}" >/dev/null 2>&1 </dev/null
[ ! -e "$tmp/notified" ] || fail "notified without a desktop session"

echo "desktop_entries: --setup again, --remove, --setup once more"
run --setup
[ "$rc" -eq 0 ] || fail "second setup ended with $rc"
[ "$(snapshot)" = "$first" ] || fail "a second set-up changed the files: $(diff <(echo "$first") <(snapshot))"
run --remove
[ "$rc" -eq 0 ] || fail "remove ended with $rc"
mine_intact "removal"
cmp -s "$config/Thunar/uca.xml" "$tmp/uca.mine" || fail "removal did not give back the user's uca.xml exactly"
[ "$(snapshot | grep -v ' config/Morvalin')" = "$(echo "$before" | grep -v ' config/Morvalin')" ] ||
  fail "removal left other files: $(diff <(echo "$before") <(snapshot))"
run --setup
[ "$rc" -eq 0 ] || fail "setup after remove ended with $rc"
[ "$(snapshot)" = "$first" ] || fail "set-up after removal differs: $(diff <(echo "$first") <(snapshot))"
mine_intact "set-up after removal"

echo "desktop_entries: a refresh follows the patterns; a malformed uca.xml is left alone"
printf '[General]\nVersion=99\n[Patterns]\nOnly=%%n\\n\n' >"$config/Morvalin/Lstcraft/Lstcraft.ini"
run --setup
scripts_are "Copy names" "Only" "Patterns…"
[ "$(ls "$nemo")" = "$(printf '%s\n' listcraft-00.nemo_action listcraft-02.nemo_action)" ] ||
  fail "refresh: Nemo actions $(ls "$nemo")"
[ "$(grep -c '<unique-id>listcraft-' "$config/Thunar/uca.xml")" -eq 3 ] || fail "refresh: Thunar actions"
printf '<actions>\n<action><name>broken</action>\n</actions>\n' >"$config/Thunar/uca.xml"
cp "$config/Thunar/uca.xml" "$tmp/uca.broken"
run --setup
[ "$rc" -eq 1 ] || fail "setup with a malformed uca.xml ended with $rc"
{ grep -qF "left $config/Thunar/uca.xml untouched" "$tmp/err" && grep -q 'line 2' "$tmp/err"; } ||
  fail "no clear message for the malformed uca.xml"
cmp -s "$config/Thunar/uca.xml" "$tmp/uca.broken" || fail "the malformed uca.xml was changed"
[ -x "$scripts/Only" ] || fail "the other file managers lost their entries"

echo "desktop_entries: the entries of --setup --settings FILE read FILE"
other="$tmp/other cfg/it's \$(touch $tmp/pwned).ini"
mkdir -p "$(dirname "$other")"
printf '[General]\nVersion=99\nDefaultPattern=%%n%%e|\n[Patterns]\nOnly=<%%n>\\n\nTheirs=(%%E)\n' >"$other"
cp "$tmp/uca.mine" "$config/Thunar/uca.xml"
run --setup --settings "$other"
[ "$rc" -eq 0 ] || fail "setup with --settings ended with $rc"
scripts_are "Copy names" "Only" "Theirs" "Patterns…"
"$program" -o -n Only -- "${picked[@]}" >"$tmp/default-file"
settings_args=(--settings "$other")
run_entries "" Only Theirs
"$program" "${settings_args[@]}" -o -n Only -- "${picked[@]}" | cmp -s - "$tmp/default-file" &&
  fail "the pattern Only of FILE reads as the user's own"
[ ! -e "$tmp/pwned" ] || fail "the settings file's name ran a command"
mine_intact "set-up with --settings"

echo "desktop_entries: entries only for the file managers on PATH"
mkdir -p "$tmp/some"
ln -s "$tmp/managers/nautilus" "$tmp/some/nautilus"
ln -s "$tmp/managers/thunar" "$tmp/some/thunar"
printf 'not a program\n' >"$tmp/some/nemo"  # not executable: not there
rc=0
PATH=$tmp/some "$program" --setup >"$tmp/out" 2>"$tmp/err" </dev/null || rc=$?
[ "$rc" -eq 0 ] || fail "setup with some file managers ended with $rc"
grep -qF 'wrote the right-click entries for Nautilus and Thunar (' "$tmp/out" || fail "not said: $(cat "$tmp/out")"
grep -qF 'passed over Caja, Nemo, Dolphin and PCManFM-Qt, not on PATH; run listcraft --setup again after installing one' "$tmp/out" ||
  fail "the file managers passed over not said: $(cat "$tmp/out")"
scripts_are "Copy names" "Only" "Patterns…"
for gone in "$config/caja" "$nemo" "$data/kio" "$actions"; do
  [ ! -e "$gone" ] || fail "$gone is still there: $(find "$gone")"
done
[ "$(grep -c '<unique-id>listcraft-' "$config/Thunar/uca.xml")" -eq 3 ] || fail "Thunar's actions went"
mine_intact "set-up for some file managers"
rc=0
PATH=$tmp/some/none "$program" --setup >"$tmp/out" 2>"$tmp/err" </dev/null || rc=$?
[ "$rc" -eq 0 ] || fail "setup without file managers ended with $rc"
grep -qF 'wrote no right-click entries: none of Nautilus, Caja, Nemo, Dolphin, Thunar and PCManFM-Qt is on PATH' "$tmp/out" ||
  fail "not said: $(cat "$tmp/out")"
[ ! -e "$scripts" ] || fail "the entries of a file manager that went stay"
cmp -s "$config/Thunar/uca.xml" "$tmp/uca.mine" || fail "Thunar's actions stay without Thunar"

echo "desktop_entries: a running Thunar, which does not read uca.xml again, is said"
# A program named thunar (a copy of sleep) stands for it. That no Thunar runs cannot be
# checked here: another test may run one as the same user.
mkdir -p "$tmp/busy"
cp "$(command -v sleep)" "$tmp/busy/thunar"
"$tmp/busy/thunar" 60 &
thunar=$!
run --setup
grep -qF "Thunar is running: it reads its actions only when it starts, so its Listcraft menu shows after 'thunar -q' and a new start" "$tmp/out" ||
  fail "a running Thunar not said: $(cat "$tmp/out")"
kill "$thunar"; wait "$thunar" 2>/dev/null || true
thunar=

echo "desktop_entries: without the dialog beside the program, no Patterns… entry, and it is said"
rm "$tmp/prog/listcraft-dialog"
run --setup
grep -qF "no \"Patterns…\" entry: listcraft-dialog is not beside $program; run listcraft --setup again after installing it" "$tmp/out" ||
  fail "the missing dialog not said: $(cat "$tmp/out")"
scripts_are "Copy names" "Only"
[ "$(ls "$nemo")" = listcraft-00.nemo_action ] || fail "Nemo: $(ls "$nemo")"
echo "desktop_entries: all passed"
