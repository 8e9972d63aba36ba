#!/usr/bin/env bash
# README's first command on a fresh clone: the checkout's current commit is cloned into a
# temporary folder, where no build folder exists, and scripts/try is the first thing run there.
# Paths from several folders are refused before anything is built; then it builds the module
# from nothing and copies its sample folder, then names in any language; a pattern name that
# the new user's settings file does not have (as listcraft.exe lists them) is refused before
# anything is copied. The packages installed here and the prefix of the running session
# are used as they are (booting another would repeat what the suite did); the user's state in
# it is reset before and after.
set -euo pipefail
: "${WINEPREFIX:?}" "${LISTCRAFT_WINE_SESSION:?runs inside a Wine session (scripts/wine-run --script)}"
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=scripts/wine-env.sh
source "$root/scripts/wine-env.sh"

work=$(mktemp -d)
clone=$work/listcraft
module="Z:${clone//\//\\}\\build\\mingw\\bin\\LSTCRAFT.dll"
cleanup() {
  wine_reset_user "$module"
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  if [ -f "$work/try.log" ]; then sed 's/^/  try: /' "$work/try.log"; fi
  exit 1
}

git clone --quiet "$root" "$clone"
git -C "$clone" checkout --quiet --detach "$(git -C "$root" rev-parse HEAD)"
[ ! -e "$clone/build" ] || fail "the clone has a build folder already"

# try ARGS...: scripts/try in the clone as a user types it; its output in $work/try.log.
try() {
  rc=0
  (cd "$clone" && LISTCRAFT_WINEPREFIX=$WINEPREFIX scripts/try "$@") >"$work/try.log" 2>&1 </dev/null ||
    rc=$?
}

echo "paths from two folders are refused, saying why"
mkdir -p "$work/one" "$work/two"
touch "$work/one/a.txt" "$work/two/b.txt"
try "$work/one/a.txt" "$work/two/b.txt"
[ "$rc" -eq 2 ] || fail "two folders: status $rc"
grep -q "selection is the" "$work/try.log" || fail "the refusal does not say why"
[ ! -e "$clone/build" ] || fail "something was built before the paths were checked"

echo "scripts/try builds, registers and copies the sample folder"
try
[ "$rc" -eq 0 ] || fail "scripts/try ended with status $rc"
grep -qF 'copying with the default pattern "Full paths" (%f\r\n)' "$work/try.log" ||
  fail "it does not say which pattern it copies with"
grep -qF 'the menu item "List&craft" was added to the context menu' "$work/try.log" ||
  fail "it does not tell the menu item"
sample="Z:${clone//\//\\}\\build\\mingw\\try-sample"
expected="$sample\\notes.txt"$'\r\n'"$sample\\Report 2026.csv"$'\r\n'
expected+="$sample\\build.sh"$'\r\n'"$sample\\Holiday photos"$'\r\n'
clip=$clone/build/mingw/try-clipboard.txt
[ -f "$clip" ] || fail "no clipboard text was kept"
[ "$(cat "$clip"; echo .)" = "$expected." ] || fail "clipboard: $(od -c "$clip" | head -8)"

echo "an unknown pattern name is refused before the copy, with the names there are"
rm -f "$clip"
try --pattern "No such pattern"
[ "$rc" -eq 2 ] || fail "unknown pattern: status $rc"
grep -q 'no pattern named "No such pattern"' "$work/try.log" || fail "the refusal does not say why"
grep -q '^  Names  *%n%e\\r\\n$' "$work/try.log" || fail "the names are not listed"
# The update file's patterns are there too: the list is the merged file's, not the sample's.
grep -q '^  Newest first  *%St%f' "$work/try.log" || fail "the merged patterns are not listed"
[ ! -e "$clip" ] || fail "something was copied before the name was checked"
echo "a known pattern name in another letter case copies with it"
try --pattern "NAMES"
[ "$rc" -eq 0 ] || fail "--pattern NAMES ended with status $rc"
grep -qF 'copying with the pattern "Names" (%n%e\r\n)' "$work/try.log" ||
  fail "it does not say which pattern it copies with"
[ "$(cat "$clip"; echo .)" = $'notes.txt\r\nReport 2026.csv\r\nbuild.sh\r\nHoliday photos\r\n.' ] ||
  fail "clipboard: $(od -c "$clip" | head -8)"

echo "scripts/try on names in any language copies and prints them whole"
mkdir -p "$work/names/日本"
printf 'x' >"$work/names/日本/ファイル.md"
printf 'y' >"$work/names/Ωmega 📄.txt"
names="Z:${work//\//\\}\\names"
try "$work/names/日本" "$work/names/Ωmega 📄.txt"
[ "$rc" -eq 0 ] || fail "scripts/try on a folder and a file ended with status $rc"
[ "$(cat "$clip"; echo .)" = "$names\\日本"$'\r\n'"$names\\Ωmega 📄.txt"$'\r\n'. ] ||
  fail "clipboard: $(od -c "$clip" | head -8)"
grep -qxF "$names\\日本" "$work/try.log" || fail "the folder is not printed whole"
try "$work/names/日本/ファイル.md"
[ "$rc" -eq 0 ] || fail "scripts/try on a file in the folder ended with status $rc"
grep -qxF "$names\\日本\\ファイル.md" "$work/try.log" || fail "the file is not printed whole"
echo "pass"
