#!/usr/bin/env bash
# The manual page renders with no warning, and its OPTIONS are the options of --help.
# Usage: man_page.sh PATH-OF-listcraft.1 PATH-OF-LISTCRAFT
set -euo pipefail
# shellcheck source=tests/support/option_words.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/option_words.sh"
page=${1:?the manual page}
program=${2:?the listcraft program}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

echo "man_page: man --warnings renders the page with no warning"
MANWIDTH=80 man --warnings -l "$page" >"$tmp/page" 2>"$tmp/warnings" || fail "man failed: $(cat "$tmp/warnings")"
[ ! -s "$tmp/warnings" ] || fail "warnings: $(cat "$tmp/warnings")"
MANWIDTH=80 man -l "$page" 2>/dev/null | col -b >"$tmp/page"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS PATTERNS 'RIGHT-CLICK ENTRIES' 'EXIT STATUS' FILES EXAMPLES; do
  grep -qx "$section" "$tmp/page" || fail "no $section section"
done

echo "man_page: the options of the page and of --help are the same"
sed -n '/^OPTIONS$/,/^[A-Z]/p' "$tmp/page" | grep -E '^       -' | option_words >"$tmp/man-options"
help_options "$program" >"$tmp/help-options"
[ -s "$tmp/man-options" ] || fail "no options read from the page"
[ "$(wc -l <"$tmp/help-options")" -ge 10 ] || fail "no options read from --help: $(cat "$tmp/help-options")"
diff -u --label 'options of --help' --label 'options of listcraft(1)' "$tmp/help-options" "$tmp/man-options" ||
  fail "the page and --help name other options"

echo "man_page: every pattern code of the tables is on the page"
cut -f1 "$(dirname "${BASH_SOURCE[0]}")/../../doc/pattern-language.tsv" | grep -E '^%.$' | while read -r code; do
  grep -qE "^       $(printf '%s' "$code" | sed 's/[|?]/\\&/g')( |$)" "$tmp/page" || fail "code $code is not on the page"
done
echo "man_page: all passed"
