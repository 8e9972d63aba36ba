#!/usr/bin/env bash
# 10 000 menu builds and invocations in one process: every one succeeds, the module's lock
# count is back at 0 (DllCanUnloadNow S_OK) and the process's GDI and USER objects are as many
# as after the first (which loads the menu picture once for the process).
set -euo pipefail
# shellcheck source=tests/host/wine_session.sh
source "$(dirname "$0")/../host/wine_session.sh"
session_start

wine_regsvr32 /s "$BIN/LSTCRAFT.dll" >/dev/null 2>&1 || fail "regsvr32 failed"
trap 'wine_regsvr32 /u /s "$BIN/LSTCRAFT.dll" >/dev/null 2>&1 || true; session_stop' EXIT
rm -f "$SETTINGS"
mkdir -p "$SCRATCH/files/dir"
printf 'x' >"$SCRATCH/files/one.txt"
printf 'yy' >"$SCRATCH/files/two.txt"

host soak 10000 "$(winpath "$SCRATCH/files/one.txt")" "$(winpath "$SCRATCH/files/two.txt")" \
  "$(winpath "$SCRATCH/files/dir")" || fail "soak"
sed 's/\r$//' "$HOST_OUT"
expect_line 'unload: S_OK'
grep -q '^soak: 10000 requests, 0 failed' "$HOST_OUT" || fail "requests failed"
echo "pass"
