#!/usr/bin/env bash
# The user's settings file held by another program with share mode 0 (listcraft_host lock), as
# a backup tool or an editor may hold it: every reader that would write back fails and leaves
# the file byte for byte as it was: the set-up's merge of new patterns through regsvr32 (which
# then fails) and through listcraft --setup, and listcraft -l and -n, which name the file and
# the reason. Let go, the same commands succeed and the merge takes the new patterns.
set -euo pipefail
# shellcheck source=tests/host/wine_session.sh
source "$(dirname "$0")/../host/wine_session.sh"
session_start

locker=
# lock FILE: another program holds FILE for itself until unlock.
lock() {
  rm -f "$SCRATCH/locked"
  wine_exe "$BIN/listcraft_host.exe" lock "$(winpath "$1")" "$(winpath "$SCRATCH/locked")" \
    >"$SCRATCH/lock.out" 2>&1 </dev/null &
  locker=$!
  for _ in $(seq 300); do [ -s "$SCRATCH/locked" ] && break; sleep 0.1; done
  [ -s "$SCRATCH/locked" ] || fail "the locking program did not hold $1: $(cat "$SCRATCH/lock.out")"
}
unlock() {
  rm -f "$SCRATCH/locked"
  wait "$locker" || fail "the locking program failed: $(cat "$SCRATCH/lock.out")"
  locker=
}
trap '[ -z "$locker" ] || unlock; session_stop' EXIT

# listcraft ARGS...: listcraft.exe with the user's settings file; its status in $rc, its
# messages in $SCRATCH/err.
listcraft() {
  rc=0
  wine_exe "$BIN/listcraft.exe" "$@" >"$SCRATCH/out" 2>"$SCRATCH/err" </dev/null || rc=$?
}
# The user's file as an older version left it: the merge has new patterns to write.
mine=$'[General]\r\nVersion=1\r\nDefaultPattern=%n\r\n[Patterns]\r\nMine=%n%e\r\n'
reset_settings() {
  mkdir -p "$(dirname "$SETTINGS")"
  printf '%s' "$mine" >"$SETTINGS"
}
unchanged() {  # WHAT
  [ "$(cat "$SETTINGS"; echo .)" = "$mine." ] || fail "$1 changed the held file: $(cat "$SETTINGS")"
}

wine_regsvr32 /u /s "$BIN/LSTCRAFT.dll" >/dev/null 2>&1 || true
reset_settings
# The settings file as the programs name it, under the prefix's profile folder.
user_file=$("$WINE64" winepath -w "$SETTINGS" 2>/dev/null </dev/null | tr -d '\r')

echo "held: listcraft -l and -n fail naming the file and the reason"
lock "$SETTINGS"
for args in "-l" "-n Mine -o $(winpath "$BIN/sample.ini")"; do
  # shellcheck disable=SC2086  # the words of one command line
  listcraft $args
  [ "$rc" = 1 ] || fail "listcraft $args on a held file ended with $rc: $(cat "$SCRATCH/err")"
  grep -qxF "listcraft: cannot read the settings file $user_file: Sharing violation" \
    <(tr -d '\r' <"$SCRATCH/err") ||
    fail "listcraft $args does not say why: $(cat "$SCRATCH/err")"
  [ ! -s "$SCRATCH/out" ] || fail "listcraft $args wrote $(cat "$SCRATCH/out")"
done
unchanged "listcraft -l"

echo "held: the set-up's merge fails, through regsvr32 and listcraft --setup"
rc=0
wine_regsvr32 /s "$BIN/LSTCRAFT.dll" >/dev/null 2>&1 || rc=$?
[ "$rc" != 0 ] || fail "regsvr32 succeeded with the settings file held"
unchanged "regsvr32"
listcraft --setup
[ "$rc" = 1 ] || fail "listcraft --setup on a held file ended with $rc: $(cat "$SCRATCH/err")"
grep -qxF "listcraft: could not merge into the settings file $user_file: cannot read $user_file: Sharing violation" \
  <(tr -d '\r' <"$SCRATCH/err") || fail "listcraft --setup does not say why: $(cat "$SCRATCH/err")"
unchanged "listcraft --setup"
unlock

echo "let go: the same commands succeed and the merge takes the new patterns"
listcraft -l
[ "$rc" = 0 ] || fail "listcraft -l ended with $rc: $(cat "$SCRATCH/err")"
[ "$(tr -d '\r' <"$SCRATCH/out")" = $'Mine\t%n%e' ] || fail "listcraft -l lists $(cat "$SCRATCH/out")"
wine_regsvr32 /s "$BIN/LSTCRAFT.dll" >/dev/null 2>&1 || fail "regsvr32 after the file was let go"
tr -d '\r' <"$SETTINGS" | grep -qx 'Version=3' || fail "no merge: $(cat "$SETTINGS")"
tr -d '\r' <"$SETTINGS" | grep -qx 'Mine=%n%e' || fail "the merge lost the user's pattern"
tr -d '\r' <"$SETTINGS" | grep -qx 'Extensions=%E\\r\\n' || fail "the merge added no new pattern"
wine_regsvr32 /u /s "$BIN/LSTCRAFT.dll" >/dev/null 2>&1 || fail "unregistering"
echo "pass"
