#!/usr/bin/env bash
# A large list, whose names are queried from several threads (and, for a pattern that writes more
# than full paths, expanded by them), gives the bytes of the same list on one processor (one
# thread), for every pattern; with a name missing in the middle both fail alike, naming it, and
# write nothing. Where the machine has several processors, the trace shows the queries coming
# from several threads.
# Usage: threaded_queries.sh PATH-OF-LISTCRAFT
set -euo pipefail
program=${1:?the listcraft program}
command -v taskset >/dev/null || { echo "threaded_queries: taskset is missing (scripts/deps installs util-linux)"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

n=100000
mkdir -p "$tmp/files"
for d in $(seq 0 99); do mkdir "$tmp/files/d$d"; done
seq 0 $((n - 1)) | awk -v root="$tmp/files" '{ printf "%s/d%d/f %07d.txt\n", root, $1 % 100, ($1 * 7919) % 100000 }' >"$tmp/names"
xargs -d '\n' touch <"$tmp/names"
# Sizes and times that differ, for the sorts and the size code.
awk 'NR % 3 == 0 && NR < 6000 { printf "%s", substr("xxxxxxxx", 1, NR % 9) > $0; close($0) }' "$tmp/names"
awk 'NR % 7 == 0 && NR < 3500' "$tmp/names" | xargs -d '\n' touch -d '2020-01-02 03:04:05'

one() { taskset -c 0 "$program" "$@"; }
for pattern in '%f\n' '%n%e\n' '%t %f\n' '%Ss%n%e\t%s\n' '%s%f\n' '%U\n' '%sd%p%n\n' '%St%i/%N %f\n'; do
  LC_ALL=C "$program" -o -p "$pattern" - <"$tmp/names" >"$tmp/many"
  LC_ALL=C one -o -p "$pattern" - <"$tmp/names" >"$tmp/one"
  lines=$(wc -l <"$tmp/many")
  [ "$lines" -eq "$n" ] || fail "$pattern: $lines lines for $n names"
  cmp -s "$tmp/many" "$tmp/one" || fail "$pattern: the threads wrote other bytes than one thread"
  echo "threaded_queries: $pattern: $n lines, the bytes of one thread"
done

missing=$(sed -n "$((n / 2))p" "$tmp/names")
rm "$missing"
for pattern in '%f\n' '%Ss%f\n' '%t %n%e\n'; do
  status=0
  "$program" -o -p "$pattern" - <"$tmp/names" >"$tmp/many" 2>"$tmp/many.err" || status=$?
  status1=0
  one -o -p "$pattern" - <"$tmp/names" >"$tmp/one" 2>"$tmp/one.err" || status1=$?
  if [ "$status" -eq 0 ] || [ "$status" -ne "$status1" ]; then
    fail "$pattern: exit $status, on one thread $status1"
  fi
  [ ! -s "$tmp/many" ] || fail "$pattern: text written although a name is missing"
  cmp -s "$tmp/many.err" "$tmp/one.err" || fail "$pattern: other messages than one thread's"
  grep -qF "cannot find '$missing'" "$tmp/many.err" || fail "$pattern: the missing name is not named"
  echo "threaded_queries: $pattern: a missing name fails as on one thread (exit $status)"
done

if [ "$(nproc)" -gt 1 ] && command -v strace >/dev/null; then
  touch "$missing"
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f -qq -o "$tmp/trace" \
    -e trace=stat,newfstatat,statx "$program" -o -p '%f\n' - <"$tmp/names" >/dev/null
  askers=$(grep -F "\"$tmp/files/d" "$tmp/trace" | awk '{print $1}' | sort -u | wc -l)
  [ "$askers" -gt 1 ] || fail "the queries came from $askers thread on $(nproc) processors"
  echo "threaded_queries: the queries came from $askers threads"
fi
