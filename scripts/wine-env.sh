# Sourced by scripts: a Wine prefix of our own and a headless X display, both reused and stopped.
#   LISTCRAFT_WINEPREFIX  prefix folder (default: <build>/wine-prefix)
#   wine_start            boots the prefix once, starts Xvfb on a free display and the wineserver
#   wine_stop             stops what wine_start started (only our own processes, by PID/prefix)
# Why: the clipboard lives in the prefix's desktop process, which Wine ends a few seconds after
# the last program exits, and a `wine` that starts the server hands it our pipes; so the server
# is started detached first and kept up for the whole run.

wine_start() {
  local build=${1:?build folder}
  export WINEPREFIX=${LISTCRAFT_WINEPREFIX:-$build/wine-prefix}
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEARCH=win64
  if [ -z "${LISTCRAFT_KEEP_DISPLAY:-}" ]; then
    local n
    for n in $(seq 90 140); do
      if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then break; fi
    done
    Xvfb :$n -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 </dev/null &
    LISTCRAFT_XVFB_PID=$!
    export DISPLAY=:$n
    local i
    for i in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
  fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine: booting prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wine wineboot -i >/dev/null 2>&1 </dev/null || true
    wineserver -w
  fi
  wineserver -p >/dev/null 2>&1 </dev/null
  # A resident program keeps the desktop (and the clipboard) alive between test programs.
  wine cmd /c "exit" >/dev/null 2>&1 </dev/null || true
}

wine_stop() {
  wineserver -k >/dev/null 2>&1 </dev/null || true
  if [ -n "${LISTCRAFT_XVFB_PID:-}" ]; then
    kill "$LISTCRAFT_XVFB_PID" 2>/dev/null || true
    wait "$LISTCRAFT_XVFB_PID" 2>/dev/null || true
    LISTCRAFT_XVFB_PID=
  fi
}
