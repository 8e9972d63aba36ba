#!/usr/bin/env bash
# The zsh completion of listcraft, in an interactive zsh on a pseudo-terminal (zsh/zpty): a
# line is typed with a Tab, and the line that the completion leaves is compared. Covers the
# pattern names after -n (quoted, any letter case, from the --settings file of the line) and
# the options.
# Usage: zsh_completion.sh COMPLETION-FOLDER PATH-OF-LISTCRAFT
set -euo pipefail
folder=$(realpath "${1:?the folder of _listcraft}")
program=$(realpath "${2:?the listcraft program}")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
command -v zsh >/dev/null || fail "zsh is not installed (scripts/deps installs it)"
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config
mkdir -p "$HOME" "$tmp/bin"
ln -s "$program" "$tmp/bin/listcraft"
settings=$tmp/my\ settings.ini
cat >"$settings" <<'INI'
[Patterns]
Names=%n%e\n
Names (sorted, no extension)=%sn%n\n
name's $HOME & `x`=%n\n
Full paths=%f\n
INI

# Each case: the line typed before the Tab, a TAB, the line after it.
cat >"$tmp/cases" <<CASES
listcraft --settings $tmp/my\ settings.ini -n Names\ \(	listcraft --settings $tmp/my\ settings.ini -n Names\ \(sorted,\ no\ extension\) 
listcraft --settings $tmp/my\ settings.ini --name=full	listcraft --settings $tmp/my\ settings.ini --name=Full\ paths 
listcraft --settings $tmp/my\ settings.ini -n 'Names (	listcraft --settings $tmp/my\ settings.ini -n 'Names (sorted, no extension)' 
listcraft --settings $tmp/my\ settings.ini -n name\\'	listcraft --settings $tmp/my\ settings.ini -n name\\'s\\ \\\$HOME\\ \\&\\ \\\`x\\\` 
listcraft -n Full	listcraft -n Full\ paths 
listcraft --sett	listcraft --settings=
listcraft -l --se	listcraft -l --settings=
CASES

echo "zsh_completion: names after -n, quoted; options"
PATH=$tmp/bin:$PATH timeout 60 zsh -f -s "$folder" "$tmp/cases" "$tmp/got" <<'ZSH' || fail "zsh ended with $?"
zmodload zsh/zpty
folder=$1 cases=$2 got=$3
zpty -b z 'zsh -f -i'
zpty -w z "PS1= RPROMPT=; fpath=(${(q)folder} \$fpath); autoload -Uz compinit; compinit -u -D -d /dev/null
show() { print -r -- \"<<\$BUFFER>>\"; BUFFER=; }; zle -N show; bindkey '^X' show; print RE''ADY"
# What the terminal echoes of that line says RE''ADY: only its output matches, so nothing is
# typed before compinit has run (a busy machine echoes long before it has).
zpty -r z line '*READY*'
: >$got
while IFS=$'\t' read -r typed wanted; do
  zpty -w -n z "$typed"$'\t\x18'
  zpty -r z out '*<<*>>*' || { print "no answer to: $typed" >>$got; break; }
  out=${out#*<<}
  print -r -- "${out%%>>*}" >>$got
done <$cases
zpty -d z
ZSH
cut -f2 "$tmp/cases" >"$tmp/want"
diff -u --label wanted --label got "$tmp/want" "$tmp/got" || fail "the completed lines differ"
echo "zsh_completion: all passed"
