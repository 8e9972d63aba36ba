#!/usr/bin/env bash
# A prefix that starts no program any more (as one booted before the 32-bit Wine was installed:
# its drive_c/windows/syswow64 is empty) is found when a session starts on it, said in plain
# words and booted again in place: programs of both bitnesses start again, and what the prefix
# held stays. Played on a copy of the session's prefix, in a session of its own.
set -euo pipefail
: "${BUILD:?}" "${WINEPREFIX:?}"
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d "$BUILD/wine-prefix-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  if [ -f "$work/err" ]; then sed 's/^/  stderr: /' "$work/err"; fi
  exit 1
}

cp -a "$WINEPREFIX" "$work/prefix"
rm -rf "$work/prefix/drive_c/windows/syswow64"/*
echo kept >"$work/prefix/drive_c/kept.txt"

# wine_run ARGS...: scripts/wine-run on the copy, outside the caller's session.
wine_run() {
  rc=0
  env -u LISTCRAFT_WINE_SESSION -u DISPLAY LISTCRAFT_WINEPREFIX="$work/prefix" \
    bash "$root/scripts/wine-run" "$@" >"$work/out" 2>"$work/err" </dev/null || rc=$?
}

echo "a broken prefix is said and booted again"
wine_run "$BUILD/bin/listcraft.exe" --version
[ "$rc" -eq 0 ] || fail "listcraft.exe on the broken prefix: status $rc"
grep -q '^listcraft ' "$work/out" || fail "listcraft.exe printed: $(cat "$work/out")"
grep -qF "the prefix $work/prefix does not start programs" "$work/err" || fail "the fault is not said"
grep -qF "booting it again" "$work/err" || fail "the boot is not said"
grep -qF "starts programs again" "$work/err" || fail "the repair is not said"
[ -f "$work/prefix/drive_c/windows/syswow64/kernel32.dll" ] || fail "no 32-bit half after booting again"
[ "$(cat "$work/prefix/drive_c/kept.txt")" = kept ] || fail "the prefix's files went"

echo "a sound prefix is used as it is, without a word"
wine_run "$BUILD/bin/listcraft.exe" --version
[ "$rc" -eq 0 ] || fail "listcraft.exe on the repaired prefix: status $rc"
[ ! -s "$work/err" ] || fail "a sound prefix gave messages"
echo "pass"
