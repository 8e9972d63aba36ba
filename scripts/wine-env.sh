# shellcheck shell=bash
# Sourced by every script that runs Windows programs: one Wine prefix for the whole checkout,
# booted once, and a session (a headless X display and a resident wineserver) around a run.
#
#   wine_env            exports WINEPREFIX and the settings every run needs
#   wine_boot           makes the prefix when it does not exist yet (about 8 s, once)
#   wine_start          starts a session, or joins the one the caller already runs; fails
#                       when another run (not the caller's) has a server on the prefix
#   wine_stop           stops what wine_start started; a joined session is left running
#   wine_reset_user     unregisters the module and removes the user's settings file and Send To
#                       entry, so the next step starts as a user who never had Listcraft
#   wine_user_files     sets APPDATA_DIR, SETTINGS and SENDTO_ENTRY for the prefix's user
#
#   LISTCRAFT_WINEPREFIX   the prefix (default: build/wine-prefix of this checkout)
#   LISTCRAFT_KEEP_DISPLAY set: use $DISPLAY as it is instead of a virtual one
#   LISTCRAFT_WINE_SESSION exported by wine_start: the prefix of the running session, so that a
#                          script started inside it (a test, a tool) joins instead of starting
#                          and later stopping a server that others still use
#
# Why a resident server: the clipboard lives in the prefix's desktop process, which Wine ends a
# few seconds after the last program exits, and a `wine` that has to start the server hands it
# our pipes, so a captured run would wait for the server to exit. The server is started
# detached first and kept up for the whole run, and one program starts the desktop.

LISTCRAFT_ROOT=${LISTCRAFT_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
# shellcheck source=scripts/virtual-display.sh
source "$(dirname "${BASH_SOURCE[0]}")/virtual-display.sh"

wine_env() {
  export WINEPREFIX=${LISTCRAFT_WINEPREFIX:-$LISTCRAFT_ROOT/build/wine-prefix}
  export WINEDEBUG=-all
  # No Mono or Gecko: their install dialogs would hang a headless run.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEARCH=win64
}

wine_boot() {
  wine_env
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine: booting the prefix $WINEPREFIX (once)"
    mkdir -p "$WINEPREFIX"
    wine wineboot -i >/dev/null 2>&1 </dev/null || true
    wineserver -w
  fi
}

wine_user_files() {
  wine_env
  APPDATA_DIR=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming
  SETTINGS=$APPDATA_DIR/Morvalin/Lstcraft/Lstcraft.ini
  SENDTO_ENTRY="$APPDATA_DIR/Microsoft/Windows/SendTo/Copy Names to clip.Listcraft"
}

# wine_server_of_prefix: the PID of a wineserver of ours that serves $WINEPREFIX, if any.
wine_server_of_prefix() {
  local pid
  for pid in $(pgrep -u "$(id -u)" '^wineserver' || true); do
    if tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
      echo "$pid"
      return 0
    fi
  done
  return 1
}

wine_start() {
  wine_env
  if [ "${LISTCRAFT_WINE_SESSION:-}" = "$WINEPREFIX" ] && [ -n "${DISPLAY:-}" ]; then
    LISTCRAFT_WINE_JOINED=1
    return 0
  fi
  LISTCRAFT_WINE_JOINED=0
  # Stopping a server that another run still uses would fail that run's programs at random.
  local busy
  if busy=$(wine_server_of_prefix); then
    echo "wine: another run uses the prefix $WINEPREFIX (its wineserver is process $busy);" >&2
    echo "      wait for it to end, or set LISTCRAFT_WINEPREFIX to another prefix" >&2
    LISTCRAFT_WINE_JOINED=1
    return 1
  fi
  if [ -z "${LISTCRAFT_KEEP_DISPLAY:-}" ]; then
    virtual_display_start 1024x768x24 || return 1
    LISTCRAFT_XVFB_PID=$VIRTUAL_DISPLAY_PID
    export DISPLAY=$VIRTUAL_DISPLAY
  fi
  wine_boot
  wineserver -p >/dev/null 2>&1 </dev/null
  # The first program also starts the prefix's services and desktop, which would inherit its
  # pipes: let a program with none start them.
  wine cmd /c "exit" >/dev/null 2>&1 </dev/null || true
  export LISTCRAFT_WINE_SESSION=$WINEPREFIX
}

wine_stop() {
  if [ "${LISTCRAFT_WINE_JOINED:-0}" = 1 ]; then return 0; fi
  if [ -n "${WINEPREFIX:-}" ]; then
    wineserver -k >/dev/null 2>&1 </dev/null || true
    wineserver -w >/dev/null 2>&1 </dev/null || true
  fi
  if [ -n "${LISTCRAFT_XVFB_PID:-}" ]; then
    kill "$LISTCRAFT_XVFB_PID" 2>/dev/null || true
    wait "$LISTCRAFT_XVFB_PID" 2>/dev/null || true
    LISTCRAFT_XVFB_PID=
  fi
  unset LISTCRAFT_WINE_SESSION
}

# wine_reset_user [MODULE]: MODULE, when given, is unregistered first.
wine_reset_user() {
  wine_user_files
  local module=${1:-}
  if [ -n "$module" ]; then
    wine regsvr32 /u /s "$module" >/dev/null 2>&1 </dev/null || true
  fi
  rm -rf "$(dirname "$SETTINGS")"
  rm -f "$SENDTO_ENTRY"
}
