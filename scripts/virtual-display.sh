# shellcheck shell=bash
# Sourced by the scripts and tests that need a headless X display of their own.
#
#   virtual_display_start [SCREEN]  starts Xvfb (SCREEN: WIDTHxHEIGHTxDEPTH, default
#                                   1024x768x24) and sets VIRTUAL_DISPLAY (":N") and
#                                   VIRTUAL_DISPLAY_PID once it accepts connections; the caller
#                                   stops it (kill, wait). False when it could not be started.
#
# Xvfb chooses a free display number itself and writes it once it accepts connections
# (-displayfd). Why not pick the first number that looks free and start Xvfb on it: runs of
# other checkouts and other tests on the machine start at the same moment, and the one that
# loses the race sees its Xvfb exit and finds the winner's socket, so its programs run on the
# other's display, where the other's windows take the focus and move the pointer, and which
# goes away when the other ends. Xvfb can still fail to start (resources of a loaded machine):
# that is retried twice, saying why.
virtual_display_start() {
  local screen=${1:-1024x768x24} attempt n log
  log=$(mktemp)
  VIRTUAL_DISPLAY=
  VIRTUAL_DISPLAY_PID=
  for attempt in 1 2 3; do
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$log.display" >"$log" 2>&1 </dev/null &
    VIRTUAL_DISPLAY_PID=$!
    n=
    for _ in $(seq 200); do
      if grep -q '^[0-9][0-9]*$' "$log.display" 2>/dev/null; then
        n=$(head -1 "$log.display")
        break
      fi
      kill -0 "$VIRTUAL_DISPLAY_PID" 2>/dev/null || break
      sleep 0.05
    done
    if [ -n "$n" ]; then
      # shellcheck disable=SC2034 # read by the caller
      VIRTUAL_DISPLAY=:$n
      rm -f "$log" "$log.display"
      return 0
    fi
    kill "$VIRTUAL_DISPLAY_PID" 2>/dev/null || true
    wait "$VIRTUAL_DISPLAY_PID" 2>/dev/null || true
    VIRTUAL_DISPLAY_PID=
    echo "Xvfb did not start (attempt $attempt of 3): $(tail -3 "$log" | tr '\n' ' ')" >&2
  done
  rm -f "$log" "$log.display"
  return 1
}
