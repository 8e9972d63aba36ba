#!/usr/bin/env bash
# The bash completion of listcraft, called as bash calls it (COMP_WORDS, COMP_CWORD): the
# pattern names after -n, --name and --name= (quoted as bash reads them back, from the
# --settings file of the line), the options of --help, files after --settings and "--".
# Usage: bash_completion.sh COMPLETION-FILE PATH-OF-LISTCRAFT
set -euo pipefail
# shellcheck source=tests/support/option_words.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/option_words.sh"
completion=${1:?the bash completion file}
program=$(realpath "${2:?the listcraft program}")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config
mkdir -p "$HOME"
# shellcheck source=completions/listcraft.bash
source "$completion"

# A settings file with names that a shell must quote, and one that no prefix below matches.
settings=$tmp/my\ settings.ini
cat >"$settings" <<'INI'
[General]
DefaultPattern=%f\n
[Patterns]
Names=%n%e\n
Names (sorted, no extension)=%sn%n\n
name's $HOME & `x`=%n\n
Na*me [1]=%f\n
Full paths=%f\n
INI

# complete WORD...: the completions of the command line WORD..., the last word being the one
# under the cursor, one a line in $tmp/got.
complete_line() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _listcraft listcraft "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" >"$tmp/got"
}
# expect WHAT LINE...: the completions, one a line, are exactly LINE...
expect() {
  local what=$1
  shift
  printf '%s\n' "$@" >"$tmp/want"
  diff -u --label wanted --label got "$tmp/want" "$tmp/got" >"$tmp/diff" || fail "$what: $(cat "$tmp/diff")"
}

echo "bash_completion: -n Na gives the matching names, quoted"
quoted=("Names" 'Names\ \(sorted\,\ no\ extension\)' "name\\'s\\ \\\$HOME\\ \\&\\ \\\`x\\\`" 'Na\*me\ \[1\]')
complete_line "$program" --settings "$settings" -n Na
expect "-n Na" "${quoted[@]}"
complete_line "$program" --settings "$settings" --name na
expect "--name na (any letter case)" "${quoted[@]}"
complete_line "$program" --settings "$settings" --name = Names\ \(
expect "--name=Names\\ \\(" 'Names\ \(sorted\,\ no\ extension\)'
complete_line "$program" --settings="$settings" -n "'Names ("
expect "-n 'Names ( (in single quotes)" "'Names (sorted, no extension)'"
complete_line "$program" --settings "$settings" -n '"Na*'
expect '-n "Na* (in double quotes)' '"Na*me [1]"'
complete_line "$program" --settings "$settings" -n Zz
expect "-n Zz (no name)" ""

echo "bash_completion: every completed name is read back by bash as the name, and -n takes it"
touch "$tmp/a.txt"
for start in "" "'" '"'; do
  complete_line "$program" --settings "$settings" -n "$start"
  [ "$(wc -l <"$tmp/got")" -eq 5 ] || fail "-n $start gave $(cat "$tmp/got")"
  while IFS= read -r word; do
    eval "name=$word"
    # shellcheck disable=SC2154 # set by the eval
    sed '1,/^\[Patterns\]$/d; s/=.*//' "$settings" | grep -qxF -- "$name" ||
      fail "$word is read back as '$name', which is no name"
    "$program" --settings "$settings" -n "$name" -o "$tmp/a.txt" >/dev/null || fail "-n $word is refused"
  done <"$tmp/got"
done

echo "bash_completion: the names of the sample without --settings"
complete_line "$program" -n Full
expect "-n Full (the sample)" 'Full\ paths'

echo "bash_completion: the options are those of --help"
complete_line "$program" -
sort "$tmp/got" >"$tmp/completed"
help_options "$program" >"$tmp/help"
diff -u --label 'options of --help' --label 'completed options' "$tmp/help" "$tmp/completed" ||
  fail "the completion and --help name other options"
complete_line "$program" --se
expect "--se" --settings --setup

echo "bash_completion: files after --settings, for PATHs and after --"
mkdir "$tmp/dir with space"
touch "$tmp/dir with space/one.ini" "$tmp/dir with space/-dash.txt"
cd "$tmp/dir with space"
complete_line "$program" --settings o
expect "--settings o" one.ini
complete_line "$program" -o ""
sort "$tmp/got" -o "$tmp/got"
expect "a PATH" -dash.txt one.ini
complete_line "$program" -- -d
expect "-- -d (a file, not an option)" -dash.txt
complete_line "$program" -p ""
expect "-p (a pattern: nothing to complete)" ""
echo "bash_completion: all passed"
