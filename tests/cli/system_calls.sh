#!/usr/bin/env bash
# The system calls of the native listcraft program over many names, counted with strace: one
# attribute query per name and no access() check, standard input read in large blocks, and the
# text written at once.
# Usage: system_calls.sh PATH-OF-LISTCRAFT
set -euo pipefail
program=${1:?the listcraft program}
command -v strace >/dev/null || { echo "system_calls: strace is missing (scripts/deps installs it)"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$tmp/files"
n=2000
for i in $(seq 1 $n); do echo "$tmp/files/name $i.txt"; done >"$tmp/names"
(cd "$tmp/files" && seq 1 $n | sed 's/.*/name &.txt/' | xargs -d '\n' touch)
bytes=$(wc -c <"$tmp/names")

# Runs the program under strace with the pattern $1 over the names; the trace in $tmp/trace.
traced() {
  # LeakSanitizer cannot run under ptrace; the sanitized build runs without it here.
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f -qq -s 64 -o "$tmp/trace" \
    -e trace=stat,lstat,newfstatat,statx,access,faccessat,faccessat2,read,write,writev \
    "$program" -o -p "$1" - <"$tmp/names" >"$tmp/out"
}
# The calls that ask for a name's attributes in the trace.
queries() {
  grep -E '(^|[0-9] +)[a-z0-9]*stat[a-z0-9]*\(' "$tmp/trace" | grep -cF "\"$tmp/files/name " || true
}

traced '%f\n'
cmp -s "$tmp/names" "$tmp/out" || fail "the text is not the names, one a line"
queries=$(queries)
[ "$queries" -eq "$n" ] || fail "$queries calls on the $n names, not one each"
! grep -E '(^|[0-9] +)(access|faccessat2?)\(' "$tmp/trace" | grep -qF "\"$tmp/files/" ||
  fail "access() called on the names"
reads=$(grep -cE '(^|[0-9] +)read\(0,' "$tmp/trace" || true)
[ "$reads" -le 3 ] || fail "$reads reads of standard input for $bytes bytes"
writes=$(grep -cE '(^|[0-9] +)writev?\(1,' "$tmp/trace" || true)
[ "$writes" -eq 1 ] || fail "$writes writes of the text, not one"
echo "system_calls: $n names: $queries attribute queries, $reads reads, $writes write"

# Every other pattern asks once a name too, whatever it writes and however it sorts: the size
# and the time come from the same query as the attributes.
for pattern in '%n%e\n' '%t %f\n' '%Ss%n%e\t%s\n' '%s%f\n' '%U\n' '%sd%p%n\n' '%St%q\n' \
  '%se%i/%N %r\n' '%Sds%w %s\n'; do
  traced "$pattern"
  lines=$(wc -l <"$tmp/out")
  [ "$lines" -eq "$n" ] || fail "$pattern: $lines lines for $n names"
  queries=$(queries)
  [ "$queries" -eq "$n" ] || fail "$pattern: $queries calls on the $n names, not one each"
  echo "system_calls: $pattern: $queries attribute queries"
done

# A list long enough to be queried from several threads (where there are processors) asks each
# name once too, whichever thread asks; the trace follows them all.
n=6000
for i in $(seq 1 $n); do echo "$tmp/files/name $i.txt"; done >"$tmp/names"
(cd "$tmp/files" && seq 2001 $n | sed 's/.*/name &.txt/' | xargs -d '\n' touch)
for pattern in '%f\n' '%t %f\n' '%Ss%n%e\t%s\n' '%sd%p%n\n'; do
  traced "$pattern"
  lines=$(wc -l <"$tmp/out")
  [ "$lines" -eq "$n" ] || fail "$pattern: $lines lines for $n names"
  queries=$(queries)
  [ "$queries" -eq "$n" ] || fail "$pattern: $queries calls on the $n names, not one each"
  askers=$(grep -E '(^|[0-9] +)[a-z0-9]*stat[a-z0-9]*\(' "$tmp/trace" | grep -F "\"$tmp/files/name " |
    awk '{print $1}' | sort -u | wc -l)
  echo "system_calls: $n names, $pattern: $queries attribute queries from $askers threads"
done

# The set-up of the right-click entries for 50 patterns, with every file manager on PATH (as
# programs that do nothing): the entries, which a set-up makes again, are renamed into place
# without a flush each, and one syncfs flushes them all; only the user's own files (the
# settings file and its folder, a Thunar actions file holding the user's actions) and the
# record of what the set-up will write, once before the first entry, are flushed one by one.
mkdir -p "$tmp/managers" "$tmp/home/config/Thunar"
for m in nautilus caja nemo dolphin thunar pcmanfm-qt; do
  printf '#!/bin/sh\nexit 0\n' >"$tmp/managers/$m"
  chmod +x "$tmp/managers/$m"
done
{
  printf '[General]\nVersion=99\nDefaultPattern=%%f\\n\nAlwaysShowDialog=0\n[Patterns]\n'
  for i in $(seq 1 50); do printf 'Pattern %d=%%n%%e %d\\n\n' "$i" "$i"; done
} >"$tmp/fifty.ini"
cat >"$tmp/home/config/Thunar/uca.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<actions>
<action><icon></icon><name>Mine</name><unique-id>1-1</unique-id><command>true %f</command><description></description><patterns>*</patterns><directories/><other-files/></action>
</actions>
XML
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
  PATH="$tmp/managers:$PATH" HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/config" \
  XDG_DATA_HOME="$tmp/home/data" strace -f -qq -y -o "$tmp/trace" \
  -e trace=fsync,fdatasync,syncfs,sync,rename,renameat,renameat2 \
  "$program" --setup --settings "$tmp/fifty.ini" >"$tmp/out" 2>"$tmp/err" ||
  fail "the set-up failed: $(cat "$tmp/err")"
renames=$(grep -cE '(^|[0-9] +)rename(at2?)?\(' "$tmp/trace" || true)
flushes=$(grep -cE '(^|[0-9] +)f(data)?sync\(' "$tmp/trace" || true)
syncs=$(grep -cE '(^|[0-9] +)syncfs\(' "$tmp/trace" || true)
[ "$renames" -gt 100 ] || fail "the set-up renamed $renames files into place: no entries made?"
[ "$syncs" -eq 1 ] || fail "$syncs syncfs calls, not one"
[ "$flushes" -le 4 ] || fail "$flushes files flushed one by one for $renames written"
# Each flush by the file or folder it flushes (strace -y names the descriptor's path).
flushed_in() { grep -E '(^|[0-9] +)f(data)?sync\(' "$tmp/trace" | grep -cF "<$1" || true; }
[ "$(flushed_in "$tmp/fifty.ini")$(flushed_in "$tmp/.listcraft-")" != 00 ] ||
  fail "the settings file was not flushed"
[ "$(flushed_in "$tmp/home/config/Thunar/.listcraft-")" -eq 1 ] ||
  fail "the Thunar actions file holding the user's action was not flushed before its rename"
[ "$(flushed_in "$tmp/home/data/listcraft/.listcraft-")" -le 1 ] ||
  fail "the manifest was flushed more than once"
other=$(grep -E '(^|[0-9] +)f(data)?sync\(' "$tmp/trace" |
  grep -vF -e "<$tmp/fifty.ini" -e "<$tmp/.listcraft-" -e "<$tmp>" \
    -e "<$tmp/home/config/Thunar/.listcraft-" -e "<$tmp/home/data/listcraft/.listcraft-" || true)
[ -z "$other" ] || fail "files the set-up makes again were flushed one by one: $other"
grep -q 'Mine' "$tmp/home/config/Thunar/uca.xml" || fail "the user's Thunar action went"
echo "system_calls: --setup, 50 patterns: $renames files renamed into place, $flushes flushed one by one, $syncs syncfs"
