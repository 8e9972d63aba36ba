#!/usr/bin/env bash
# listcraft.exe on Wine against the real clipboard, read back by another process (clip_probe):
# the text with CR LF, -o byte for byte, names from standard input, and the failures (a missing
# file, a busy clipboard) that leave the clipboard as it was and write nothing to stdout.
set -euo pipefail
: "${BUILD:?the mingw build folder}" "${WINEPREFIX:?}"
# shellcheck source=scripts/wine-env.sh
source "$(dirname "$0")/../../scripts/wine-env.sh"
bin=$BUILD/bin
dir=$WINEPREFIX/drive_c/listcraft-cli-clip
win='C:\listcraft-cli-clip'
rm -rf "$dir"
mkdir -p "$dir/sub"
printf 12345 >"$dir/a.txt"
printf 1 >"$dir/b.log"

# A resident program keeps the desktop, and with it the clipboard, alive between the programs.
wine_exe "$bin/clip_probe.exe" linger "$win\\stop" >/dev/null 2>&1 </dev/null &
resident=$!
for _ in $(seq 300); do [ -e "$dir/stop.ready" ] && break; sleep 0.1; done
[ -e "$dir/stop.ready" ] || { echo "FAIL: the resident program did not start"; exit 1; }
cleanup() {
  touch "$dir/stop"
  wait "$resident" 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  for f in out err clip; do [ -e "$dir/$f" ] && { echo "--- $f"; od -c "$dir/$f" | head -10; }; done
  exit 1
}
# listcraft ARGS...: runs listcraft.exe, stdout to $dir/out, stderr to $dir/err, status in $rc.
listcraft() {
  rc=0
  wine_exe "$bin/listcraft.exe" --settings "$win\\none.ini" "$@" >"$dir/out" 2>"$dir/err" <"$dir/in" || rc=$?
}
clipboard() { wine_exe "$bin/clip_probe.exe" get >"$dir/clip" 2>/dev/null </dev/null; }
expect_clip() { clipboard || fail "no text on the clipboard"; cmp -s <(printf %b "$1") "$dir/clip" || fail "$2"; }
: >"$dir/in"

echo "cli_clipboard: copy to the clipboard, read back from another process"
listcraft "$win\\b.log" "$win\\a.txt" "$win\\sub"
[ "$rc" -eq 0 ] || fail "copy ended with $rc"
[ ! -s "$dir/out" ] || fail "the copy wrote to stdout"
expect_clip 'C:\\listcraft-cli-clip\\b.log\r\nC:\\listcraft-cli-clip\\a.txt\r\nC:\\listcraft-cli-clip\\sub\r\n' \
  "clipboard text differs"

echo "cli_clipboard: -o writes the same bytes to stdout and leaves the clipboard"
wine_exe "$bin/clip_probe.exe" set "before" </dev/null
listcraft -o "$win\\a.txt" "$win\\b.log"
[ "$rc" -eq 0 ] || fail "-o ended with $rc"
cmp -s <(printf 'C:\\listcraft-cli-clip\\a.txt\r\nC:\\listcraft-cli-clip\\b.log\r\n') "$dir/out" ||
  fail "-o text differs"
expect_clip 'before' "-o touched the clipboard"
listcraft -o -p '%n%e\n' "$win\\a.txt"
cmp -s <(printf 'a.txt\n') "$dir/out" || fail "a bare LF did not stay a bare LF"

echo "cli_clipboard: names from standard input, CR LF lines and NUL-separated, relative names"
printf 'C:\\listcraft-cli-clip\\a.txt\r\nsub\\..\\b.log\r\n' >"$dir/in"
cd "$dir"
listcraft -p '%f|' -
cd - >/dev/null
[ "$rc" -eq 0 ] || fail "stdin copy ended with $rc: $(cat "$dir/err")"
expect_clip 'C:\\listcraft-cli-clip\\a.txt|C:\\listcraft-cli-clip\\b.log|' "stdin names differ"
printf 'C:\\listcraft-cli-clip\\b.log\0C:\\listcraft-cli-clip\\sub\0' >"$dir/in"
listcraft -0 -o -p '%n%e<' -
cmp -s <(printf 'b.log<sub<') "$dir/out" || fail "NUL-separated names differ"
: >"$dir/in"

echo "cli_clipboard: a missing file fails, names it, and leaves the clipboard"
wine_exe "$bin/clip_probe.exe" set "before" </dev/null
listcraft "$win\\a.txt" "$win\\gone.txt"
[ "$rc" -eq 1 ] || fail "missing file ended with $rc"
[ ! -s "$dir/out" ] || fail "a failed copy wrote to stdout"
grep -qF 'gone.txt' "$dir/err" || fail "the message does not name the file"
expect_clip 'before' "a failed copy changed the clipboard"

echo "cli_clipboard: a busy clipboard fails and says so"
rm -f "$dir/held"
wine_exe "$bin/clip_probe.exe" hold "$win\\held" 6 >/dev/null 2>&1 </dev/null &
holder=$!
for _ in $(seq 100); do [ -e "$dir/held" ] && break; sleep 0.1; done
[ -e "$dir/held" ] || fail "the holder did not get the clipboard"
listcraft "$win\\a.txt"
wait "$holder" || true
[ "$rc" -eq 1 ] || fail "busy clipboard ended with $rc"
grep -qF 'clipboard' "$dir/err" || fail "the message does not mention the clipboard"
grep -qF -- '-o' "$dir/err" || fail "the message does not suggest -o"
expect_clip 'before' "a refused copy changed the clipboard"

echo "cli_clipboard: usage error"
listcraft --bogus
[ "$rc" -eq 2 ] || fail "usage error ended with $rc"
echo "cli_clipboard: all passed"
