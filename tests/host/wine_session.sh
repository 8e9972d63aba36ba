# Sourced by the shell extension's Wine tests (tests/wine/shell_*.sh, installer.sh): a Wine prefix
# of their own below the build folder, so that registering the module and the per-user set-up
# never touch the prefix other tests share. Needs BUILD and DISPLAY from the test runner.
#   session_start      boots the prefix once (reused), starts its wineserver detached
#   session_stop       stops that wineserver (registered with trap by session_start)
#   host ARGS...       runs listcraft_host.exe; its standard output in $HOST_OUT
#   winpath PATH       the Windows form of a Unix path (Z:\...)
#   fail MESSAGE       prints the message and the last host output, exits 1

session_start() {
  : "${BUILD:?BUILD is the mingw build folder}"
  BIN=$BUILD/bin
  export WINEPREFIX=$BUILD/wine-shell-prefix
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wine wineboot -i >/dev/null 2>&1 </dev/null || true
    wineserver -w
  fi
  wineserver -p >/dev/null 2>&1 </dev/null
  trap session_stop EXIT
  SCRATCH=$(mktemp -d "$BUILD/shell-test.XXXXXX")
  HOST_OUT=$SCRATCH/host.out
  APPDATA_DIR=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming
  SETTINGS=$APPDATA_DIR/Morvalin/Lstcraft/Lstcraft.ini
  SENDTO_ENTRY="$APPDATA_DIR/Microsoft/Windows/SendTo/Copy Names to clip.Listcraft"
}

session_stop() {
  wineserver -k >/dev/null 2>&1 </dev/null || true
  [ -n "${SCRATCH:-}" ] && rm -rf "$SCRATCH"
}

host() {
  wine "$BIN/listcraft_host.exe" "$@" >"$HOST_OUT" 2>/dev/null </dev/null
}

winpath() {
  local p=$1
  printf 'Z:%s' "${p//\//\\}"
}

fail() {
  echo "FAIL: $*"
  [ -f "${HOST_OUT:-}" ] && sed 's/^/  host: /' "$HOST_OUT"
  exit 1
}

# expect_line TEXT: the last host output has this exact line.
expect_line() {
  grep -qxF -- "$1" "$HOST_OUT" || fail "expected the line '$1'"
}
