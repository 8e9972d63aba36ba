#!/usr/bin/env bash
# Names that a careless reader gets wrong, through listcraft.exe on Wine and the real file
# system: extended-length names (\\?\C:\..., \\?\UNC\server\share\..., the lower-case unc, a
# WSL distribution's share) are their drive or network path for every code but %f and %q,
# which give the name as it was given (%q quoted where it holds a space); and a line of 100 MB on standard input is refused with
# a message of one short line that quotes the name by its start and its length.
set -euo pipefail
# shellcheck source=tests/host/wine_session.sh
source "$(dirname "$0")/../host/wine_session.sh"
session_start

# Wine serves \\SERVER\SHARE from dosdevices/unc/SERVER/SHARE.
unc=$WINEPREFIX/dosdevices/unc
servers=(lcsrv 'wsl$')
cleanup() {
  local server
  for server in "${servers[@]}"; do rm -rf "${unc:?}/$server"; done
  rmdir "$unc" 2>/dev/null || true
  session_stop
}
trap cleanup EXIT
mkdir -p "$SCRATCH/share/dir" "$SCRATCH/Ubuntu/home/ann" "$unc/lcsrv" "$unc/wsl\$"
ln -s "$SCRATCH/share" "$unc/lcsrv/share"
ln -s "$SCRATCH/Ubuntu" "$unc/wsl\$/Ubuntu"
printf 'abc' >"$SCRATCH/share/dir/a b.txt"
printf '12345' >"$SCRATCH/Ubuntu/home/ann/notes.md"
local_dir=$WINEPREFIX/drive_c/listcraft-hostile
rm -rf "$local_dir"
mkdir -p "$local_dir/Docs"
printf '1234567' >"$local_dir/Docs/My report.txt"
printf '12' >"$local_dir/top.txt"
trap 'rm -rf "$local_dir"; cleanup' EXIT

codes='%f|%q|%d|%D|%u|%p|%P|%n%e|%U|%w|%m|%r|%s'
# listcraft NAME...: the codes for each NAME, output in $out, messages in $err, status in $rc.
out=$SCRATCH/out
err=$SCRATCH/err
listcraft() {
  rc=0
  wine_exe "$BIN/listcraft.exe" --settings "$(winpath "$SCRATCH/none.ini")" -o -p "$codes\n" "$@" \
    >"$out" 2>"$err" </dev/null || rc=$?
}
# expect NAME LINE: the codes of NAME give LINE.
expect() {
  listcraft "$1"
  [ "$rc" = 0 ] || fail "listcraft failed for $1: $(cat "$err")"
  [ "$(tr -d '\r' <"$out")" = "$2" ] || fail "for $1: got $(cat "$out"), not $2"
}

echo "extended-length names through every code"
doc="\\listcraft-hostile\\Docs\\"
url='/listcraft-hostile/Docs/'
for given in "C:${doc}My report.txt" "\\\\?\\C:${doc}My report.txt"; do
  expect "$given" "$given|\"$given\"|C|C:||$doc|$url|My report.txt|file:///C:${url}My%20report.txt|/mnt/c${url}My report.txt|/c${url}My report.txt|My report.txt|7"
done
for given in '\\lcsrv\share\dir\a b.txt' '\\?\UNC\lcsrv\share\dir\a b.txt' '\\?\unc\lcsrv\share\dir\a b.txt'; do
  expect "$given" "$given|\"$given\"||\\\\lcsrv\\share|\\\\lcsrv\\share|\\dir\\|/dir/|a b.txt|file://lcsrv/share/dir/a%20b.txt|//lcsrv/share/dir/a b.txt|//lcsrv/share/dir/a b.txt|a b.txt|3"
done
for given in '\\wsl$\Ubuntu\home\ann\notes.md' '\\?\UNC\wsl$\Ubuntu\home\ann\notes.md'; do
  expect "$given" "$given|$given||\\\\wsl\$\\Ubuntu|\\\\wsl\$\\Ubuntu|\\home\\ann\\|/home/ann/|notes.md|file://wsl%24/Ubuntu/home/ann/notes.md|/home/ann/notes.md|//wsl\$/Ubuntu/home/ann/notes.md|notes.md|5"
done
# Both forms in one list share their common folder.
codes='%r|%s'
listcraft "\\\\?\\C:${doc}My report.txt" 'C:\listcraft-hostile\top.txt'
[ "$rc" = 0 ] || fail "listcraft failed for the mixed list: $(cat "$err")"
[ "$(tr -d '\r' <"$out")" = $'Docs\\My report.txt|7\ntop.txt|2' ] || fail "the mixed list gives $(cat "$out")"

echo "a line of 100 MB on standard input"
python3 -c 'import sys; sys.stdout.write("C:\\" + "h" * 1020 + "\u65e5" + "h" * (100 * 1000 * 1000) + "\n")' \
  >"$SCRATCH/huge.txt"
bytes=$(($(stat -c %s "$SCRATCH/huge.txt") - 1))
rc=0
wine_exe "$BIN/listcraft.exe" --settings "$(winpath "$SCRATCH/none.ini")" -o - \
  <"$SCRATCH/huge.txt" >"$out" 2>"$err" || rc=$?
[ "$rc" = 1 ] || fail "the 100 MB line ended with $rc"
[ ! -s "$out" ] || fail "the 100 MB line wrote $(head -c 200 "$out")"
[ "$(wc -l <"$err")" = 1 ] || fail "the message is not one line: $(head -c 600 "$err")"
[ "$(stat -c %s "$err")" -lt 1200 ] || fail "a message of $(stat -c %s "$err") bytes"
# The character across byte 1024 is left out whole.
grep -qF "'C:\\$(printf 'h%.0s' $(seq 1020))...' ($bytes bytes)" "$err" ||
  fail "the message does not quote the start and the length: $(head -c 600 "$err")"
echo "pass"
