# shellcheck shell=bash
# Sourced by the Wine tests of the shell extension and listcraft.exe (tests/wine/shell_*.sh,
# cli_unicode.sh, installer.sh). They run in the checkout's one Wine prefix, inside the session
# of the test runner when there is one (else in a session of their own), and each resets the
# user's state it needs itself. Needs BUILD.
#   session_start      joins or starts the session; sets BIN, SCRATCH, SETTINGS, SENDTO_ENTRY,
#                      and BITS, the build's bitness (64 or 32), which is also its registry view
#   session_stop       removes the scratch folder and the user's files, stops a session of its
#                      own (trap on EXIT); a script unregisters the module itself first
#   host ARGS...       runs listcraft_host.exe; its standard output in $HOST_OUT
#   host_of BITS ARGS...  the same with the host of bitness BITS (64 or 32), which sees that
#                      registry view: this build's, or for the other bitness the one of BUILD32
#                      (the 32-bit build beside the 64-bit one)
#   copies_through BITS ONE TWO  the host of BITS copies the files ONE and TWO (Windows paths)
#                      through the menu item, then TWO through Send To; fails unless the
#                      clipboard holds each time exactly their lines
#   winpath PATH       the Windows form of a Unix path (Z:\...)
#   wine_temp_folder   the Unix path of the prefix user's temporary folder (%TEMP%)
#   installer_start    session_start for the installer's tests; sets SETUP (the built
#                      installer), PROGRAM (its folder in the prefix), INSTALLED (the module's
#                      Windows path there), UNINSTALL_KEY and CLSID
#   installer_log setup|uninstall  the installer's log or the uninstaller's, in UTF-8 lines
#   fail MESSAGE       prints the message and the last host output, exits 1
#   ansi_form FILE TEXT  whether FILE holds TEXT (UTF-8) in its CP1252 form, as CF_TEXT does
#   long_path FOLDER UNITS  makes a file below FOLDER whose Windows path has UNITS UTF-16 units
#   unicode_names FOLDER  makes the files named in many scripts below FOLDER; sets TOP and ARGS

# shellcheck source=scripts/wine-env.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-env.sh"

session_start() {
  : "${BUILD:?BUILD is the mingw build folder}"
  BIN=$BUILD/bin
  # shellcheck disable=SC2034  # for the scripts that source this file
  BITS=$(wine_bits "$BIN/LSTCRAFT.dll") || { echo "FAIL: no module at $BIN/LSTCRAFT.dll"; exit 1; }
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
  host_of "$BITS" "$@"
}

host_of() {
  local exe=$BIN/listcraft_host.exe
  if [ "$1" != "$BITS" ]; then
    exe=${BUILD32:?BUILD32 is the 32-bit mingw build folder}/bin/listcraft_host.exe
  fi
  wine_exe "$exe" "${@:2}" >"$HOST_OUT" 2>/dev/null </dev/null
}

copies_through() {
  local clip=$SCRATCH/copies-through.txt
  host_of "$1" menu "$2" "$3" --out "$(winpath "$clip")" || fail "the $1-bit menu item"
  [ "$(cat "$clip"; echo .)" = "$2"$'\r\n'"$3"$'\r\n.' ] || fail "$1-bit clipboard after the menu"
  host_of "$1" sendto "$3" --out "$(winpath "$clip")" || fail "the $1-bit Send To"
  [ "$(cat "$clip"; echo .)" = "$3"$'\r\n.' ] || fail "$1-bit clipboard after Send To"
}

winpath() {
  local p=$1
  printf 'Z:%s' "${p//\//\\}"
}

wine_temp_folder() {
  local temp
  temp=$("$WINE64" cmd /c 'echo %TEMP%' 2>/dev/null </dev/null | tr -d '\r')
  [ -n "$temp" ] || return 1
  temp=$("$WINE64" winepath -u "$temp" 2>/dev/null </dev/null)
  [ -d "$temp" ] || return 1
  printf '%s' "${temp%/}"
}

installer_start() {
  session_start
  SETUP=$BUILD/listcraft-setup.exe
  [ -f "$SETUP" ] || fail "no installer at $SETUP"
  PROGRAM=$WINEPREFIX/drive_c/Program\ Files/Listcraft
  # shellcheck disable=SC2034 # the next three are read by the installer's tests
  INSTALLED='C:\Program Files\Listcraft\LSTCRAFT.dll'
  # shellcheck disable=SC2034
  UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Listcraft'
  # shellcheck disable=SC2034
  CLSID='{172F472B-9D60-49B1-8F02-48DC64D42520}'
}

# The installer's log lies in the program folder, the uninstaller's in the temporary folder
# (the program folder goes); both are UTF-16.
installer_log() {
  local file=$PROGRAM/install.log
  if [ "$1" = uninstall ]; then file=$(wine_temp_folder)/Listcraft-uninstall.log || return 1; fi
  iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r'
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

# ansi_form ANSI-FILE EXPECTED-UTF8: the CF_TEXT bytes are the CP1252 bytes of every character
# CP1252 holds, and for any other character what the code page's conversion makes of it: '?'
# for each UTF-16 unit, or one ASCII letter (the platform's best fit, as the ANSI calls give it).
ansi_form() {
  python3 - "$1" "$2" <<'PY'
import sys
got = open(sys.argv[1], "rb").read()
i = 0
for ch in sys.argv[2]:
    try:
        want = ch.encode("cp1252")
    except UnicodeEncodeError:
        units = 2 if ord(ch) > 0xFFFF else 1
        if got[i:i + units] == b"?" * units:
            i += units
        elif got[i:i + 1].isalpha() and got[i] < 0x80:
            i += 1
        else:
            sys.exit("%r at byte %d: %r" % (ch, i, got[i:i + 8]))
        continue
    if got[i:i + len(want)] != want:
        sys.exit("%r at byte %d: %r" % (ch, i, got[i:i + 8]))
    i += len(want)
if i != len(got):
    sys.exit("%d bytes more than the text" % (len(got) - i))
PY
}

# long_path FOLDER UNITS: makes folders of CJK characters below FOLDER (an ASCII path) and a
# file of 7 bytes in the last of them, so that the file's Windows path (Z:...) has UNITS UTF-16
# units; prints its Unix path.
long_path() {
  python3 - "$1" "$2" <<'PY'
import os, sys
base, units = sys.argv[1], int(sys.argv[2])
rest = units - len("Z:") - len(base) - 1  # the characters after base's separator
# Names of at most 80 characters (240 bytes of UTF-8: within a Linux name's 255), each folder's
# followed by a separator and at least one more character.
takes = []
while rest > 80:
    takes.append(min(80, rest - 2))
    rest -= takes[-1] + 1
takes.append(rest)
path, n = base, 0
for k, take in enumerate(takes):
    path = os.path.join(path, "".join(chr(0x4E00 + (n + i) % 512) for i in range(take)))
    n += take
    if k + 1 < len(takes):
        os.makedirs(path, exist_ok=True)
with open(path, "w") as f:
    f.write("x" * 7)
print(path)
PY
}

# unicode_names FOLDER: the names in many scripts, made below FOLDER: accented Latin, a Japanese
# folder with a file in it (日本/ファイル.md, 5 bytes), Greek, Cyrillic, an emoji (a surrogate
# pair) and a mix of CP1252 and other characters, each file of its own size. TOP holds the names
# in FOLDER, ARGS their Windows paths, in the same order.
unicode_names() {
  local folder=$1 n
  mkdir -p "$folder/日本"
  printf 'abc' >"$folder/café é.txt"
  printf '12345' >"$folder/日本/ファイル.md"
  printf 'omega!' >"$folder/Ωmega.txt"
  printf 'hello, world' >"$folder/Привет.doc"
  printf 'n' >"$folder/📄 notes.txt"
  printf 'mixed' >"$folder/naïve ü 日本 Ω.txt"
  TOP=("café é.txt" "日本" "Ωmega.txt" "Привет.doc" "📄 notes.txt" "naïve ü 日本 Ω.txt")
  ARGS=()
  for n in "${TOP[@]}"; do ARGS+=("$(winpath "$folder/$n")"); done
}
