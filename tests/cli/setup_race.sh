#!/usr/bin/env bash
# Twenty set-ups of the same user at once, thirty times over: the first creates the settings
# file whole from sample.ini, the others merge newpatterns.ini into it, and at the end every
# pattern is there, as after set-ups run one after the other. Then the same with a user's file
# that exists already (holding a pattern of the user's own), where all twenty merge at once.
# Usage: setup_race.sh PATH-OF-LISTCRAFT [RUNS]
set -euo pipefail
program=${1:?the listcraft program}
runs=${2:-30}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unset WAYLAND_DISPLAY DISPLAY

listed() { XDG_CONFIG_HOME=$1/c XDG_DATA_HOME=$1/d "$program" -l | LC_ALL=C sort; }
setups() {
  local pids=() i status=0
  for i in $(seq 20); do
    XDG_CONFIG_HOME=$1/c XDG_DATA_HOME=$1/d "$program" --setup >/dev/null 2>"$1/err$i" &
    pids+=($!)
  done
  for i in "${pids[@]}"; do wait "$i" || status=1; done
  [ "$status" -eq 0 ] || { cat "$1"/err*; echo "FAIL: a set-up failed"; exit 1; }
}

# What set-ups one after the other give: the reference.
mkdir -p "$tmp/ref"
XDG_CONFIG_HOME=$tmp/ref/c XDG_DATA_HOME=$tmp/ref/d "$program" --setup >/dev/null
XDG_CONFIG_HOME=$tmp/ref/c XDG_DATA_HOME=$tmp/ref/d "$program" --setup >/dev/null
listed "$tmp/ref" >"$tmp/expected"
[ "$(wc -l <"$tmp/expected")" -gt 11 ] || { echo "FAIL: the reference lacks the merged patterns"; exit 1; }
user_file=$tmp/ref/c/Morvalin/Lstcraft/Lstcraft.ini

for run in $(seq "$runs"); do
  d=$tmp/run$run
  mkdir -p "$d"
  setups "$d"
  listed "$d" >"$d/listed"
  cmp -s "$tmp/expected" "$d/listed" || {
    diff "$tmp/expected" "$d/listed" || true
    echo "FAIL: fresh run $run lost patterns"
    exit 1
  }
  rm -rf "$d"
done
echo "setup_race: $runs fresh runs of 20 set-ups kept every pattern"

# A user's file of Version 1 with a pattern of its own: all twenty merge.
{ printf '%s\tmine\n' Mine; cat "$tmp/expected"; } | LC_ALL=C sort >"$tmp/expected-own"
for run in $(seq "$runs"); do
  d=$tmp/own$run
  mkdir -p "$d/c/Morvalin/Lstcraft"
  printf '[General]\r\nVersion=1\r\n[Patterns]\r\nMine=mine\r\n' >"$d/c/Morvalin/Lstcraft/Lstcraft.ini"
  sed -n '/^\[Patterns\]/,$p' "$(dirname "$program")/sample.ini" | tail -n +2 |
    tr -d '\r' | sed 's/$/\r/' >>"$d/c/Morvalin/Lstcraft/Lstcraft.ini"
  setups "$d"
  listed "$d" >"$d/listed"
  cmp -s "$tmp/expected-own" "$d/listed" || {
    diff "$tmp/expected-own" "$d/listed" || true
    echo "FAIL: run $run with an existing file lost patterns"
    exit 1
  }
  rm -rf "$d"
done
echo "setup_race: $runs runs of 20 merges into an existing file kept every pattern"
[ -e "$user_file" ]
