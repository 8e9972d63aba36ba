# shellcheck shell=bash
# Sourced by every script that runs Windows programs: one Wine prefix for the whole checkout,
# booted once, and a session (a headless X display and a resident wineserver) around a run.
#
#   wine_env            exports WINEPREFIX and the settings every run needs; sets WINE64
#   wine_boot           makes the prefix when it does not exist yet (about 8 s, once)
#   wine_start          starts a session, or joins the one the caller already runs; fails
#                       when another run (not the caller's) has a server on the prefix; a
#                       prefix that no longer starts programs is said and booted again
#   wine_exe PROGRAM ARGS...  runs a Windows program through the loader of its own bitness
#   wine_regsvr32 [/u] [/s] MODULE  (un)registers MODULE with the regsvr32 of its bitness
#   wine_rundll32 MODULE,EXPORT ARGS...  calls an export through the rundll32 of its bitness
#   wine_reg VIEW ARGS...     the builtin `reg` on the registry view VIEW (64 or 32)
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
  # With the 32-bit Wine installed, `wine` starts the 32-bit loader first, which hands a 64-bit
  # program on to the 64-bit one (about 95 ms a start against 37 ms), and runs builtin programs
  # such as `reg` 32-bit, on the 32-bit registry view. The 64-bit loader is called by name.
  if [ -z "${WINE64:-}" ]; then
    if command -v wine64 >/dev/null 2>&1; then
      WINE64=wine64
    elif [ -x /usr/lib/wine/wine64 ]; then
      WINE64=/usr/lib/wine/wine64
    else
      WINE64=wine
    fi
  fi
}

# wine_bits FILE: 64 or 32, the bitness of the PE file FILE (a Unix path, Z:\... or C:\... of
# the prefix); fails for a file that is not there or not a PE file.
wine_bits() {
  wine_env
  local file=$1 at machine
  case $file in
    [Zz]:\\*) file=${file:2}; file=${file//\\//} ;;
    [Cc]:\\*) file=${file:2}; file=$WINEPREFIX/drive_c${file//\\//} ;;
  esac
  at=$(od -An -tu4 -j60 -N4 "$file" 2>/dev/null | tr -d ' ') || return 1
  [ -n "$at" ] || return 1
  machine=$(od -An -tx2 -j$((at + 4)) -N2 "$file" 2>/dev/null | tr -d ' ') || return 1
  case $machine in
    8664) echo 64 ;;
    014c) echo 32 ;;
    *) return 1 ;;
  esac
}

wine_exe() {
  wine_env
  if [ "$(wine_bits "$1" || true)" = 64 ]; then
    "$WINE64" "$@"
  else
    wine "$@"
  fi
}

wine_regsvr32() {
  wine_env
  if [ "$(wine_bits "${@: -1}" || true)" = 32 ]; then
    wine 'C:\windows\syswow64\regsvr32.exe' "$@"
  else
    "$WINE64" 'C:\windows\system32\regsvr32.exe' "$@"
  fi
}

wine_rundll32() {
  wine_env
  if [ "$(wine_bits "${1%,*}" || true)" = 32 ]; then
    wine 'C:\windows\syswow64\rundll32.exe' "$@"
  else
    "$WINE64" 'C:\windows\system32\rundll32.exe' "$@"
  fi
}

# Why the 32-bit view through the 32-bit `reg`: Wine 8 gives a 64-bit program that asks for the
# 32-bit view (/reg:32) all of HKCR redirected, so the keys that both views share (HKCR\*\shellex,
# a file type) look missing there; a 32-bit program sees them as Windows shows them.
wine_reg() {
  wine_env
  local view=$1
  shift
  case $view in
    64) "$WINE64" reg "$@" /reg:64 ;;
    32) wine 'C:\windows\syswow64\reg.exe' "$@" /reg:32 ;;
    *) echo "wine_reg: the view is 32 or 64, not '$view'" >&2; return 2 ;;
  esac
}

# wine_starts: the prefix starts a program through `wine` (the 32-bit loader when the 32-bit
# Wine is installed) and through the 64-bit loader. Needs a running server.
wine_starts() {
  wine cmd /c "exit" >/dev/null 2>&1 </dev/null && "$WINE64" cmd /c "exit" >/dev/null 2>&1 </dev/null
}

wine_boot() {
  wine_env
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine: booting the prefix $WINEPREFIX (once)"
    mkdir -p "$WINEPREFIX"
    "$WINE64" wineboot -i >/dev/null 2>&1 </dev/null || true
    wineserver -w
  fi
}

# wine_reboot: boots the prefix again in place (its registry and files stay): wineboot
# updates a prefix only when Wine's own setup file is newer than the prefix's time stamp, so
# the stamp goes first. A prefix booted before the 32-bit Wine was installed gets its 32-bit
# half (drive_c/windows/syswow64) this way. Needs no running server; leaves none.
wine_reboot() {
  wine_env
  rm -f "$WINEPREFIX/.update-timestamp"
  "$WINE64" wineboot -u >/dev/null 2>&1 </dev/null || true
  wineserver -w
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
  if ! wine_starts; then
    echo "wine: the prefix $WINEPREFIX does not start programs (\`wine cmd /c exit\` fails), as" >&2
    echo "      when it was made before the 32-bit Wine was installed: booting it again" >&2
    wineserver -k >/dev/null 2>&1 </dev/null || true
    wineserver -w >/dev/null 2>&1 </dev/null || true
    wine_reboot
    wineserver -p >/dev/null 2>&1 </dev/null
    if ! wine_starts; then
      echo "wine: the prefix $WINEPREFIX still starts no program after booting it again;" >&2
      echo "      remove it (rm -rf '$WINEPREFIX') and run again, which makes a new one" >&2
      wine_stop
      return 1
    fi
    echo "wine: the prefix $WINEPREFIX starts programs again" >&2
  fi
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
    wine_regsvr32 /u /s "$module" >/dev/null 2>&1 </dev/null || true
  fi
  rm -rf "$(dirname "$SETTINGS")"
  rm -f "$SENDTO_ENTRY"
}
