#!/usr/bin/env bash
# Windows 11's command end to end, as Explorer drives it: the class created by its class id, the
# item array made from the folder's own data object (GetUIObjectOf, then
# SHCreateShellItemArrayFromDataObject), its title, icon, flags and state, the sub-commands in
# the settings file's order, each kind invoked, and the clipboard read by a second process:
# for "Copy names" the same texts, formats and locale as the classic menu item gives.
# (Wine has no proxy for IExplorerCommand: the command runs in the host's process.)
set -euo pipefail
# shellcheck source=tests/host/wine_session.sh
source "$(dirname "$0")/../host/wine_session.sh"
# The host takes its arguments from the wide command line, which Wine makes from ours by the
# locale's character set.
export LC_ALL=C.UTF-8
session_start

wine_regsvr32 /s "$BIN/LSTCRAFT.dll" >/dev/null 2>&1 || fail "regsvr32 failed"
trap 'wine_regsvr32 /u /s "$BIN/LSTCRAFT.dll" >/dev/null 2>&1 || true; session_stop' EXIT

files=$SCRATCH/names
unicode_names "$files"
mkdir -p "$files/Sub Folder"
sub=$(winpath "$files/Sub Folder")
unicode=$SCRATCH/unicode.txt
crlf=$'\r\n'

settings() {  # LINES... of the settings file, CR LF
  mkdir -p "$(dirname "$SETTINGS")"
  printf '%s\r\n' "$@" >"$SETTINGS"
}
check() {  # LABEL EXPECTED-UTF8
  [ -f "$unicode" ] || fail "$1: no CF_UNICODETEXT"
  [ "$(cat "$unicode"; echo .)" = "$2." ] || fail "$1: CF_UNICODETEXT: $(od -c "$unicode" | head -8)"
}
invoke() {  # TITLE HOST-ARGS...
  local title=$1
  shift
  rm -f "$unicode"
  host command --invoke "$title" "$@" --out-unicode "$(winpath "$unicode")" ||
    fail "invoking \"$title\""
}

echo "the command: title, icon, flags, state, and the sub-commands in the file's order"
# The file in the ANSI code page (Windows-1252), as the profile calls keep it.
settings '[General]' 'DefaultPattern=%n%e;' '[Patterns]' 'Full paths=%f\r\n' \
  $'\xabCaf\xe9\xbb names=%n|' 'Sizes=%n%e=%s\n'
host command "${ARGS[@]}" "$sub" || fail "the command"
expect_line "items: 7"
expect_line "site: 0x00000000"
expect_line "title: Listcraft"
expect_line "icon: $(winpath "$BIN/LSTCRAFT.dll"),-16"
expect_line "icon loads: yes"
expect_line "flags: 0x1"
expect_line "state: enabled"
expect_line "state without items: hidden"
expect_line "unload after release: S_OK"
[ "$(sed -n 's/^sub [0-9]*: //p' "$HOST_OUT" | tr -d '\r')" = "$(printf '%s\n' \
  'Copy names (flags 0x0, enabled)' 'Full paths (flags 0x0, enabled)' \
  '«Café» names (flags 0x0, enabled)' 'Sizes (flags 0x0, enabled)' \
  'Patterns… (flags 0x0, enabled)')" ] || fail "the sub-commands"

echo "no file-system item: hidden"
for folder in drives controls; do
  host command --virtual "$folder" || fail "the command on $folder"
  expect_line "items: 1"
  expect_line "state: hidden"
done

echo "Copy names: the default pattern, names in any language and a folder"
invoke "Copy names" "${ARGS[@]}" "$sub"
expected=
for a in "${TOP[@]}" "Sub Folder"; do expected+="$a;"; done
check "Copy names" "$expected"
expect_line "invoke 0: 0x00000000"

echo "a named pattern, Control not handed to it"
invoke "«Café» names" --control "${ARGS[2]}" "${ARGS[4]}"
check "named" "Ωmega|📄 notes|"
invoke "Sizes" "${ARGS[3]}" "${ARGS[0]}"
check "sizes" "Привет.doc=12"$'\n'"café é.txt=3"$'\n'

echo "no settings file: the default pattern, full paths"
rm -f "$SETTINGS"
invoke "Copy names" "${ARGS[0]}" "$sub"
check "no settings" "${ARGS[0]}$crlf$sub$crlf"

echo "2 000 items"
many=$SCRATCH/many
mkdir -p "$many"
(cd "$many" && seq -f 'item %04g.txt' 1 2000 | tr '\n' '\0' | xargs -0 touch)
invoke "Copy names" --folder-items "$(winpath "$many")"
expect_line "items: 2000"
[ "$(tr -d '\r' <"$unicode" | wc -l)" = 2000 ] || fail "2000 items: $(wc -l <"$unicode") lines"
[ "$(tr -d '\r' <"$unicode" | sed -n '1p;2000p')" = "$(winpath "$many/item 0001.txt")
$(winpath "$many/item 2000.txt")" ] || fail "2000 items: first and last"

echo "the same clipboard as the classic item: both texts, the formats offered and the locale"
same_as_classic() {  # LABEL HOST-ARGS...: the classic item and "Copy names" on one selection
  local label=$1 way
  shift
  for way in menu command; do
    local invoking=()
    [ "$way" = menu ] || invoking=(--invoke "Copy names")
    rm -f "$SCRATCH/$way".*
    host "$way" "${invoking[@]}" "$@" --out "$(winpath "$SCRATCH/$way.ansi")" \
      --out-unicode "$(winpath "$SCRATCH/$way.unicode")" || fail "$label: the copy by $way"
    host clipboard --formats "$(winpath "$SCRATCH/$way.formats")" || fail "$label: the formats"
    grep -qx 'format 13' "$SCRATCH/$way.formats" ||
      fail "$label: no CF_UNICODETEXT after $way: $(cat "$SCRATCH/$way.formats")"
  done
  for part in ansi unicode formats; do
    cmp -s "$SCRATCH/menu.$part" "$SCRATCH/command.$part" ||
      fail "$label: $part differs: $(od -c "$SCRATCH/menu.$part" | head -4) against" \
        "$(od -c "$SCRATCH/command.$part" | head -4)"
  done
}
for pattern in '%f\r\n' '%sd%f\r\n' '%n%e\t%s\r\n' '%?%D%P%n%e|' '\ "%f"'; do
  settings '[General]' "DefaultPattern=$pattern"
  same_as_classic "$pattern" "${ARGS[@]}" "$sub"
done
same_as_classic "2 000 items" --folder-items "$(winpath "$many")"
rm -f "$SETTINGS"

echo "a name over the limit fails the copy whole; the clipboard keeps what it had"
# Wine's shell cuts every path to 259 characters, so these items are made in memory, naming
# real files of 259 and 260 characters.
at=$(winpath "$(long_path "$SCRATCH/at" 259)")
over=$(winpath "$(long_path "$SCRATCH/over" 260)")
if [ ${#at} -ne 259 ] || [ ${#over} -ne 260 ]; then
  fail "the long paths have ${#at} and ${#over} characters"
fi
invoke "Copy names" --synthetic "${ARGS[0]}" "$at"
check "259 characters" "${ARGS[0]}$crlf$at$crlf"
host command --invoke "Copy names" --synthetic --sentinel "kept" "${ARGS[0]}" "$over" \
  --out "$(winpath "$SCRATCH/clip.txt")" && fail "a name over the limit was copied"
expect_line "invoke 0: 0x80004005"
[ "$(cat "$SCRATCH/clip.txt")" = kept ] || fail "the clipboard changed: $(cat "$SCRATCH/clip.txt")"

echo "Patterns… opens the dialog on the selection; Copy copies with the chosen pattern"
cp "$BIN/sample.ini" "$SETTINGS"
invoke "Patterns…" --choose Names --drive copy "${ARGS[1]}" "${ARGS[3]}"
expect_line "dialogs: found 1, open at once yes, driven 1"
expect_line "chosen: yes"
check "Patterns…" "日本${crlf}Привет.doc$crlf"

echo "AlwaysShowDialog=1: every sub-command opens the dialog"
sed -i 's/^AlwaysShowDialog=0/AlwaysShowDialog=1/' "$SETTINGS"
grep -q '^AlwaysShowDialog=1' "$SETTINGS" || fail "AlwaysShowDialog not set"
invoke "Names" --choose "Full paths" --drive copy "${ARGS[0]}"
expect_line "dialogs: found 1, open at once yes, driven 1"
check "AlwaysShowDialog" "${ARGS[0]}$crlf"
host command --invoke "Copy names" --drive close --sentinel "left alone" "${ARGS[0]}" \
  --out "$(winpath "$SCRATCH/clip.txt")" || fail "Close"
expect_line "dialogs: found 1, open at once yes, driven 1"
[ "$(cat "$SCRATCH/clip.txt")" = "left alone" ] || fail "Close changed the clipboard"
rm -f "$SETTINGS"
echo "pass"
