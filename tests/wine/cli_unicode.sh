#!/usr/bin/env bash
# Names in any language through listcraft.exe on Wine: the fixture's files named in Latin with
# accents, Japanese, Greek, Cyrillic, an emoji (a surrogate pair) and a mix of CP1252 and other
# characters, given as arguments and on standard input. Redirected output holds the exact UTF-8
# bytes; a console shows the characters (WriteConsoleW); the clipboard, read by another process,
# holds CF_UNICODETEXT exactly and CF_TEXT in the ANSI form; a 259-character CJK path is copied
# whole and a 300-character one refused by name; patterns of an ANSI settings file come out in
# UTF-8.
set -euo pipefail
# shellcheck source=tests/host/wine_session.sh
source "$(dirname "$0")/../host/wine_session.sh"
# Wine makes the wide command line from ours by the locale's character set.
export LC_ALL=C.UTF-8
session_start

files=$SCRATCH/names
unicode_names "$files"
japanese=$(winpath "$files/日本/ファイル.md")
ini=$SCRATCH/settings.ini
: >"$ini"
out=$SCRATCH/out
err=$SCRATCH/err
: >"$SCRATCH/in"

# A resident program keeps the desktop, and with it the clipboard, alive between the programs.
wine_exe "$BIN/clip_probe.exe" linger "$(winpath "$SCRATCH/stop")" >/dev/null 2>&1 </dev/null &
resident=$!
for _ in $(seq 300); do [ -e "$SCRATCH/stop.ready" ] && break; sleep 0.1; done
[ -e "$SCRATCH/stop.ready" ] || fail "the resident program did not start"
stop_resident() {
  touch "$SCRATCH/stop"
  wait "$resident" 2>/dev/null || true
  session_stop
}
trap stop_resident EXIT

# listcraft ARGS...: listcraft.exe with the scratch settings file; standard input from
# $SCRATCH/in, output to $out and $err, the exit status in $rc.
listcraft() {
  rc=0
  wine_exe "$BIN/listcraft.exe" --settings "$(winpath "$ini")" "$@" >"$out" 2>"$err" \
    <"$SCRATCH/in" || rc=$?
}
# same FILE TEXT: FILE holds exactly the bytes of TEXT.
same() { cmp -s <(printf '%s' "$2") "$1"; }
expect_out() {  # LABEL EXPECTED
  [ "$rc" -eq 0 ] || fail "$1: exit status $rc: $(cat "$err")"
  same "$out" "$2" || fail "$1: standard output: $(od -c "$out" | head -8)"
}

echo "cli_unicode: arguments, output redirected to a file: the exact UTF-8 bytes"
listcraft -o -p '%f\n' "${ARGS[@]}"
expected=
for a in "${ARGS[@]}"; do expected+="$a"$'\n'; done
expect_out "arguments" "$expected"
listcraft -o -p '%n|%e|%s\n' "$japanese" "${ARGS[4]}"
expect_out "codes" "ファイル|.md|5"$'\n'"📄 notes|.txt|1"$'\n'

echo "cli_unicode: the codes of other path forms keep the characters whole"
listcraft -o -p '%q|%m|%r\n' "$japanese"
unix=${japanese:2}
expect_out "path forms" "$japanese|/z${unix//\\//}|ファイル.md"$'\n'
listcraft -o -p '%U\n' "$japanese"
uri=$(python3 -c 'import sys, urllib.parse; print("file:///Z:" + urllib.parse.quote(sys.argv[1]))' \
  "$files/日本/ファイル.md")
expect_out "file URI" "$uri"$'\n'

echo "cli_unicode: names on standard input, in UTF-8 lines and NUL-separated"
printf '%s\r\n' "${ARGS[0]}" "${ARGS[4]}" "$japanese" >"$SCRATCH/in"
listcraft -o -p '%n%e\n' -
expect_out "stdin lines" "café é.txt"$'\n'"📄 notes.txt"$'\n'"ファイル.md"$'\n'
printf '%s\0' "${ARGS[3]}" "${ARGS[5]}" >"$SCRATCH/in"
listcraft -0 -o -p '%n%e<' -
expect_out "stdin NUL-separated" "Привет.doc<naïve ü 日本 Ω.txt<"
: >"$SCRATCH/in"

echo "cli_unicode: the clipboard: CF_UNICODETEXT exactly, CF_TEXT in the ANSI form"
listcraft "${ARGS[@]}"
[ "$rc" -eq 0 ] || fail "copy: exit status $rc: $(cat "$err")"
[ ! -s "$out" ] || fail "the copy wrote to standard output"
expected=
for a in "${ARGS[@]}"; do expected+="$a"$'\r\n'; done
wine_exe "$BIN/clip_probe.exe" get-unicode >"$SCRATCH/unicode" 2>/dev/null </dev/null ||
  fail "no CF_UNICODETEXT"
same "$SCRATCH/unicode" "$expected" || fail "CF_UNICODETEXT: $(od -c "$SCRATCH/unicode" | head -8)"
wine_exe "$BIN/clip_probe.exe" get >"$SCRATCH/ansi" 2>/dev/null </dev/null || fail "no CF_TEXT"
ansi_form "$SCRATCH/ansi" "$expected" || fail "CF_TEXT: $(od -c "$SCRATCH/ansi" | head -8)"

echo "cli_unicode: a console shows the characters; a missing name is named on it"
# script(1) gives the program a terminal, which Wine makes its console.
# console ARGS...: listcraft.exe on a console; what it shows, without line ends and terminal
# controls, in $SCRATCH/shown, the exit status in $rc.
console() {
  local line a
  # A wide terminal: Wine's console redraws a line that wraps.
  line="stty cols 400; '$WINE64' '$BIN/listcraft.exe' --settings '$(winpath "$ini")'"
  for a in "$@"; do line+=" '${a//\'/\'\\\'\'}'"; done
  rc=0
  script -qec "$line" /dev/null >"$SCRATCH/tty" </dev/null || rc=$?
  sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\r//g' "$SCRATCH/tty" >"$SCRATCH/shown"
}
# Wine's console shows each half of a surrogate pair as U+FFFD, so the emoji's name is left out
# here; its bytes are checked in the redirected output and on the clipboard.
console -o -p '%n%e\n' "${ARGS[0]}" "${ARGS[1]}" "${ARGS[2]}" "${ARGS[3]}" "${ARGS[5]}"
[ "$rc" -eq 0 ] || fail "console: exit status $rc: $(cat "$SCRATCH/shown")"
same "$SCRATCH/shown" "$(printf '%s\n' "${TOP[0]}" "${TOP[1]}" "${TOP[2]}" "${TOP[3]}" "${TOP[5]}")"$'\n' ||
  fail "the console shows: $(od -c "$SCRATCH/shown" | head -8)"
console -o 'Z:\Ωmega gone.txt'
[ "$rc" -eq 1 ] || fail "missing name on the console: exit status $rc"
grep -qxF "listcraft: cannot find 'Z:\Ωmega gone.txt'" "$SCRATCH/shown" ||
  fail "the console shows: $(cat "$SCRATCH/shown")"

echo "cli_unicode: a missing name is named in UTF-8 on redirected standard error"
listcraft -o "${ARGS[0]}" "$(winpath "$files/日本/なし.md")"
[ "$rc" -eq 1 ] || fail "missing name: exit status $rc"
[ ! -s "$out" ] || fail "a failed copy wrote to standard output"
grep -qF "cannot find '$(winpath "$files/日本/なし.md")'" "$err" || fail "stderr: $(cat "$err")"

echo "cli_unicode: a 259-character CJK path is copied whole, a 300-character one refused"
mkdir -p "$files/a" "$files/b"
cjk=$(winpath "$(long_path "$files/a" 259)")
[ ${#cjk} -eq 259 ] || fail "the CJK path has ${#cjk} characters"
listcraft -o -p '%f|%s\n' "$cjk"
expect_out "259 CJK characters" "$cjk|7"$'\n'
long=$(winpath "$(long_path "$files/b" 300)")
[ ${#long} -eq 300 ] || fail "the long path has ${#long} characters"
listcraft -o "$cjk" "$long"
[ "$rc" -eq 1 ] || fail "300 characters: exit status $rc"
[ ! -s "$out" ] || fail "a refused copy wrote to standard output"
grep -qF "'$long' is longer than 259 characters" "$err" || fail "stderr: $(cat "$err")"

echo "cli_unicode: named patterns of an ANSI settings file, in UTF-8"
printf '[General]\r\nDefaultPattern=\xab%%n\xbb;\r\n[Patterns]\r\nCaf\xe9 list=%%n \xe9\\n\r\n' >"$ini"
listcraft -o "$japanese" "${ARGS[2]}"
expect_out "default pattern" "«ファイル»;«Ωmega»;"
listcraft -o -n 'CAFé LIST' "$japanese"
expect_out "named pattern" "ファイル é"$'\n'
listcraft -l
expect_out "list" "Café list"$'\t'"%n é\\n"$'\r\n'  # text mode: CR LF

echo "cli_unicode: a settings path in and outside the code page is used and named in UTF-8"
mkdir -p "$SCRATCH/café"
cp "$ini" "$SCRATCH/café/Lstcraft.ini"
printf '[General]\r\n' >"$SCRATCH/café/empty.ini"
kept=$ini
ini=$SCRATCH/café/Lstcraft.ini
listcraft -l
expect_out "list from café" "Café list"$'\t'"%n é\\n"$'\r\n'
ini=$SCRATCH/café/empty.ini
listcraft -l
grep -qF "listcraft: no named patterns in $(winpath "$ini")" "$err" || fail "stderr: $(cat "$err")"
mkdir -p "$SCRATCH/Дмитрий →"
cp "$kept" "$SCRATCH/Дмитрий →/Lstcraft.ini"
ini="$SCRATCH/Дмитрий →/Lstcraft.ini"
listcraft -l
expect_out "list from a folder outside the code page" "Café list"$'\t'"%n é\\n"$'\r\n'
listcraft -o -n 'café list' "$japanese"
expect_out "named pattern from a folder outside the code page" "ファイル é"$'\n'
ini=$kept
echo "pass"
