#!/usr/bin/env bash
# Sorted names follow the collation of the user's environment: the native listcraft program's
# "%s" and "%S" orders against sort(1) under the same locale, set through LC_ALL and through
# LANG, for names where the locale's order and the byte order part (letter case, accents,
# spaces, digits, scripts other than Latin, two private-use characters the locale weighs alike,
# which the bytes order).
# Usage: collation_order.sh PATH-OF-LISTCRAFT
set -euo pipefail
program=${1:?the listcraft program}
locale=en_US.UTF-8
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*"
  for f in got want; do [ -e "$tmp/$f" ] && { echo "--- $f"; cat "$tmp/$f"; }; done
  exit 1
}

# (grep without -q: an early exit of grep would end `locale` with SIGPIPE, a pipeline failure)
locale -a | grep -ix 'en_US.utf8' >/dev/null || fail "the $locale locale is missing (scripts/deps installs locales-all)"

names=("Report 2026.csv" build.sh Zebra zebra apple Apple "École.txt" ecole.txt "a b" a-b ab
  file10 file9 "日本.txt" "Ωmega.txt" "Привет.doc" "📄 notes.txt" straße strasse
  $'\xee\x80\x80.txt' $'\xee\x80\x81.txt')
mkdir -p "$tmp/f/sub dir" "$tmp/f/Sub"
paths=()
for n in "${names[@]}"; do
  : >"$tmp/f/$n"
  paths+=("$tmp/f/$n")
done
: >"$tmp/f/sub dir/x"
: >"$tmp/f/Sub/x"
paths+=("$tmp/f/sub dir/x" "$tmp/f/Sub/x" "$tmp/f/sub dir" "$tmp/f/Sub")

check() {  # check LABEL PATTERN SORT-OPTION ENV...
  local label=$1 pattern=$2 options=()
  if [ -n "$3" ]; then options=("$3"); fi
  shift 3
  env -u LC_ALL -u LC_COLLATE -u LANG "$@" "$program" -o -p "$pattern" "${paths[@]}" >"$tmp/got" ||
    fail "$label: listcraft ended with $?"
  # sort(1) keeps the input order of lines its locale weighs alike: fed in byte order, a stable
  # sort breaks the ties by the bytes as the program does.
  printf '%s\n' "${paths[@]}" | LC_ALL=C sort "${options[@]}" |
    env -u LC_ALL -u LC_COLLATE -u LANG "$@" sort -s "${options[@]}" >"$tmp/want"
  cmp -s "$tmp/got" "$tmp/want" || fail "$label: not the order of sort"
}

echo "collation_order: ascending and descending under LC_ALL=$locale"
check "LC_ALL ascending" '%s%f\n' "" LC_ALL=$locale
check "LC_ALL descending" '%S%f\n' -r LC_ALL=$locale
echo "collation_order: the same locale through LANG and through LC_COLLATE"
check "LANG" '%s%f\n' "" LANG=$locale
check "LC_COLLATE" '%s%f\n' "" LC_COLLATE=$locale
echo "collation_order: the locale's order is not the byte order here"
cp "$tmp/got" "$tmp/locale-order"
check "C" '%s%f\n' "" LC_ALL=C
cmp -s "$tmp/got" "$tmp/locale-order" && fail "the byte order and the locale's order agree: a weak fixture"
first=$(awk '/\/build\.sh$/ { print "build"; exit } /\/Report 2026\.csv$/ { print "report"; exit }' \
  "$tmp/locale-order")
[ "$first" = build ] || fail "build.sh does not come before Report 2026.csv under $locale"
echo "collation_order: passed"
