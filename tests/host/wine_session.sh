# shellcheck shell=bash
# Sourced by the shell extension's Wine tests (tests/wine/shell_*.sh, installer.sh). They run in
# the checkout's one Wine prefix, inside the session of the test runner when there is one (else
# in a session of their own), and each resets the user's state it needs itself. Needs BUILD.
#   session_start      joins or starts the session; sets BIN, SCRATCH, SETTINGS, SENDTO_ENTRY
#   session_stop       removes the scratch folder and the user's files, stops a session of its
#                      own (trap on EXIT); a script unregisters the module itself first
#   host ARGS...       runs listcraft_host.exe; its standard output in $HOST_OUT
#   winpath PATH       the Windows form of a Unix path (Z:\...)
#   fail MESSAGE       prints the message and the last host output, exits 1

# shellcheck source=scripts/wine-env.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-env.sh"

session_start() {
  : "${BUILD:?BUILD is the mingw build folder}"
  BIN=$BUILD/bin
  wine_start
  trap session_stop EXIT
  wine_user_files
  SCRATCH=$(mktemp -d "$BUILD/shell-test.XXXXXX")
  HOST_OUT=$SCRATCH/host.out
}

session_stop() {
  if [ -n "${SCRATCH:-}" ]; then rm -rf "$SCRATCH"; fi
  wine_reset_user ""
  wine_stop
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
  if [ -f "${HOST_OUT:-}" ]; then sed 's/^/  host: /' "$HOST_OUT"; fi
  exit 1
}

# expect_line TEXT: the last host output has this exact line.
expect_line() {
  grep -qxF -- "$1" "$HOST_OUT" || fail "expected the line '$1'"
}
