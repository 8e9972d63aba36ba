#!/usr/bin/env bash
# Names in any language through the shell extension: the context menu command of the
# registered handler and the Send To drop, with files named in Latin with accents, Japanese,
# Greek, Cyrillic, an emoji (a surrogate pair) and a mix of CP1252 and other characters. A
# second process reads the clipboard back: CF_UNICODETEXT byte-exact (in UTF-8) for every
# pattern code, doubling and sorting, and CF_TEXT in the ANSI form, '?' only where CP1252
# cannot hold a character.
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
mkdir -p "$files/日本/Ωδ"
dir=$(winpath "$files")
unicode=$SCRATCH/unicode.txt
ansi=$SCRATCH/ansi.txt

check() {  # LABEL EXPECTED-UTF8
  [ -f "$unicode" ] || fail "$1: no CF_UNICODETEXT"
  [ "$(cat "$unicode"; echo .)" = "$2." ] || fail "$1: CF_UNICODETEXT: $(od -c "$unicode" | head -8)"
  [ -f "$ansi" ] || fail "$1: no CF_TEXT"
  ansi_form "$ansi" "$2" || fail "$1: CF_TEXT: $(od -c "$ansi" | head -8)"
}
copy() {  # WAY PATH... (way: menu, the context menu command; sendto, the Send To drop)
  local way=$1
  shift
  rm -f "$unicode" "$ansi"
  host "$way" "$@" --out "$(winpath "$ansi")" --out-unicode "$(winpath "$unicode")" ||
    fail "the copy by $way failed"
}
pattern() {  # PATTERN (as written in the settings file)
  mkdir -p "$(dirname "$SETTINGS")"
  printf '[General]\r\nDefaultPattern=%s\r\n' "$1" >"$SETTINGS"
}

echo "the default pattern: the full paths, CR LF"
rm -f "$SETTINGS"
copy menu "${ARGS[@]}"
expected=
for a in "${ARGS[@]}"; do expected+="$a"$'\r\n'; done
check "default" "$expected"

echo "a file in the Japanese folder"
copy menu "$(winpath "$files/日本/ファイル.md")"
check "subfolder" "$(winpath "$files/日本/ファイル.md")"$'\r\n'

echo "Send To"
copy sendto "${ARGS[4]}" "${ARGS[0]}"
check "send-to" "${ARGS[4]}"$'\r\n'"${ARGS[0]}"$'\r\n'

echo "every code"
pattern '%n|%e|%E|%s|%d|%D|%p|%P\n'
copy menu "$(winpath "$files/日本/ファイル.md")" "$(winpath "$files/日本/Ωδ")"
folder=${dir:2}
pf="$folder\\日本\\"
check "codes" "ファイル|.md|md|5|Z|Z:|$pf|${pf//\\//}"$'\n'"Ωδ|||0|Z|Z:|${pf}Ωδ|${pf//\\//}Ωδ"$'\n'

echo "doubled backslashes"
pattern '%?%f;%p\n'
copy menu "${ARGS[1]}"
check "doubling" "${ARGS[1]//\\/\\\\};${folder//\\/\\\\}\\\\日本"$'\n'

echo "sorted by name, ascending and descending, as lstrcmpW orders the full paths"
host order "${ARGS[@]}" || fail "order"
sorted=()
while IFS= read -r line; do sorted+=("$line"); done <"$HOST_OUT"
[ ${#sorted[@]} -eq ${#ARGS[@]} ] || fail "order gave ${#sorted[@]} lines"
pattern '%s%f\n'
copy menu "${ARGS[@]}"
expected=
for a in "${sorted[@]}"; do expected+="$a"$'\n'; done
check "sorted" "$expected"
pattern '%S%f\n'
copy menu "${ARGS[@]}"
expected=
for ((i = ${#sorted[@]} - 1; i >= 0; i--)); do expected+="${sorted[i]}"$'\n'; done
check "sorted descending" "$expected"
pattern '%Ss%n%e=%s\n'
copy menu "${ARGS[@]}"
check "by size" "Привет.doc=12"$'\n'"Ωmega.txt=6"$'\n'"naïve ü 日本 Ω.txt=5"$'\n'"café é.txt=3"$'\n'"📄 notes.txt=1"$'\n'"日本=0"$'\n'

echo "a pattern with CP1252 text of its own"
printf '[General]\r\nDefaultPattern=\xab%%n\xbb;\r\n' >"$SETTINGS"
copy menu "${ARGS[0]}" "${ARGS[2]}"
check "pattern text" "«café é»;«Ωmega»;"

echo "a path of 259 CJK characters (777 bytes of UTF-8) is copied whole"
cjk=$(long_path "$files" 259)
w=$(winpath "$cjk")
[ ${#w} -eq 259 ] || fail "the CJK path has ${#w} characters"
pattern '%f|%s\n'
copy menu "$w"
check "259 CJK characters" "$w|7"$'\n'
# (A longer path cannot be selected here: Wine's shell binds no folder past MAX_PATH. The copy of
# a 300-character name is refused in the drop-handle test of the engine.)
rm -f "$SETTINGS"
echo "pass"
