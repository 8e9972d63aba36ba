#!/usr/bin/env bash
# The right-click set-up under faults, in private XDG folders beside a user's own files (a
# Thunar action, one with an id of Listcraft's form, a Nautilus script, a file elsewhere):
# links planted at temporary names, a hostile manifest, kills at every write, rename, unlink
# and mkdir of --setup and --remove, a full disk, a read-only folder (as a user, when run as
# root), set-ups and removals run at once, a uca.xml that is a link, deeply nested or a folder.
# After each, one more --setup then --remove leaves nothing of Listcraft's but the settings file,
# and the user's files byte for byte.
# Usage: setup_faults.sh PATH-OF-LISTCRAFT
set -euo pipefail
built=$(realpath "${1:?the listcraft program}")
for tool in strace python3 xmllint; do
  command -v "$tool" >/dev/null || { echo "setup_faults: $tool is missing (scripts/deps installs it)"; exit 1; }
done
tmp=$(mktemp -d)
# Every relative path of the test (a planted link's, say) lands in its own folder.
cd "$tmp"
mounted=
cleanup() {
  [ -z "$mounted" ] || umount "$mounted" 2>/dev/null || true
  chmod -R u+rwX "$tmp" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -e "$tmp/err" ] && { echo "--- err"; cat "$tmp/err"; }; exit 1; }
# The program with its shipped files and without the dialog (so the menus hold the settings
# file's entries alone), and every file manager on PATH as a program that does nothing.
mkdir -p "$tmp/prog" "$tmp/managers"
cp "$built" "$(dirname "$built")/sample.ini" "$(dirname "$built")/newpatterns.ini" "$tmp/prog/"
program=$tmp/prog/listcraft
for m in nautilus caja nemo dolphin thunar pcmanfm-qt; do
  printf '#!/bin/sh\nexit 0\n' >"$tmp/managers/$m" && chmod +x "$tmp/managers/$m"
done
export PATH=$tmp/managers:$PATH
unset WAYLAND_DISPLAY DISPLAY DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR
# The leak checker of a sanitizer build cannot run under ptrace: the runs under strace go without.
traced_asan=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

# A user's home: the settings file (three entries), the user's own Thunar actions (one with the
# id of a Listcraft action), a Nautilus script, and a file and a folder outside the entries.
# make_home DIR
make_home() {
  local h=$1
  mkdir -p "$h/c/Morvalin/Lstcraft" "$h/c/Thunar" "$h/d/nautilus/scripts" "$h/victim-dir"
  printf '[General]\nVersion=99\n[Patterns]\nBare=%%n%%e\\n\nSizes=%%n %%s\\n\n' \
    >"$h/c/Morvalin/Lstcraft/Lstcraft.ini"
  cat >"$h/c/Thunar/uca.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<actions>
<action>
	<name>Mine</name>
	<unique-id>1600000000000000-1</unique-id>
	<command>echo %f</command>
</action>
<action>
	<name>Mine too</name>
	<unique-id>listcraft-05</unique-id>
	<command>echo mine</command>
</action>
<!-- keep this -->
</actions>
XML
  printf '#!/bin/sh\necho mine\n' >"$h/d/nautilus/scripts/My script"
  printf 'precious\n' >"$h/victim"
}
# Every file, link and folder below DIR but the settings file, with its mode and content (no
# name of the tests has a '|').
snapshot() {
  (cd "$1" && find . -path ./c/Morvalin/Lstcraft/Lstcraft.ini -prune -o -printf '%y|%m|%l|%p\n' |
    sort -t '|' -k4 | while IFS='|' read -r type mode target path; do
      if [ "$type" = f ]; then echo "$type $mode $path $(sha1sum <"$path" | cut -d' ' -f1)"
      else echo "$type $mode $path $target"; fi
    done)
}
# run DIR ARGS...: the program in the home DIR; rc, out and err kept.
run() {
  local h=$1
  shift
  rc=0
  XDG_CONFIG_HOME=$h/c XDG_DATA_HOME=$h/d "$program" "$@" >"$tmp/out" 2>"$tmp/err" </dev/null || rc=$?
}
# clean DIR BEFORE WHAT: one more --setup then --remove give back the snapshot BEFORE.
clean() {
  run "$1" --setup
  [ "$rc" -eq 0 ] || fail "$3: the set-up after it ended with $rc"
  run "$1" --remove
  [ "$rc" -eq 0 ] || fail "$3: the removal after it ended with $rc"
  local now
  now=$(snapshot "$1")
  [ "$now" = "$2" ] || fail "$3: left behind: $(diff <(echo "$2") <(echo "$now") || true)"
}

echo "setup_faults: --setup then --remove give back the user's files byte for byte"
h=$tmp/plain
make_home "$h"
before=$(snapshot "$h")
cp "$h/c/Thunar/uca.xml" "$tmp/uca.mine"
run "$h" --setup
[ "$rc" -eq 0 ] || fail "setup ended with $rc"
xmllint --noout "$h/c/Thunar/uca.xml" || fail "xmllint refuses uca.xml"
grep -q '<unique-id>listcraft-05</unique-id>' "$h/c/Thunar/uca.xml" || fail "the user's listcraft-05 is gone"
[ "$(grep -c '<unique-id>listcraft-0' "$h/c/Thunar/uca.xml")" -eq 4 ] || fail "not three actions of ours beside the user's"
clean "$h" "$before" "plain"
cmp -s "$h/c/Thunar/uca.xml" "$tmp/uca.mine" || fail "uca.xml did not come back byte for byte"

echo "setup_faults: links planted at the temporary names of every file are never followed"
h=$tmp/links
make_home "$h"
run "$h" --setup
# One path a line; the folder scripts' names hold blanks.
mapfile -t paths < <(sed -n 's/^file //p' "$h/d/listcraft/installed")
run "$h" --remove
for p in "${paths[@]}"; do mkdir -p "$(dirname "$p")"; done
before=$(snapshot "$h")
# The names an earlier version used (PATH.listcraft-PID, the PID known to an attacker through
# exec) and the manifest's and uca.xml's, all linked to the victim.
cat >"$tmp/planted.sh" <<'SH'
h=$1
program=$2
asan=$3
shift 3
# The program runs as the child of strace, which this shell becomes: the next few PIDs.
for p in "$@" "$h/d/listcraft/installed" "$h/c/Thunar/uca.xml"; do
  for pid in $(seq $$ $(($$ + 3))); do ln -s "$h/victim" "$p.listcraft-$pid"; done
done
ASAN_OPTIONS=$asan XDG_CONFIG_HOME=$h/c XDG_DATA_HOME=$h/d exec strace -f -qq -e trace=open,openat,creat -o "$h/../opens" \
  "$program" --setup
SH
bash "$tmp/planted.sh" "$h" "$program" "$traced_asan" "${paths[@]}" >"$tmp/out" 2>"$tmp/err" || fail "setup with planted links failed"
[ "$(cat "$h/victim")" = precious ] || fail "the victim was written through a link"
! grep -E 'O_CREAT' "$tmp/opens" | grep -vE 'O_EXCL' | grep -v '/dev/' ||
  fail "a file was created without O_EXCL"
! grep -E 'O_CREAT' "$tmp/opens" | grep -E '\.listcraft-' | grep -vE 'O_NOFOLLOW' ||
  fail "a temporary file was created without O_NOFOLLOW"
find "$h" -name '*.listcraft-*' -type l -delete
clean "$h" "$before" "planted links"

echo "setup_faults: a uca.xml that is a link stays a link, the file it names edited"
h=$tmp/linked
make_home "$h"
mkdir -p "$h/dotfiles"
mv "$h/c/Thunar/uca.xml" "$h/dotfiles/uca.xml"
ln -s ../../dotfiles/uca.xml "$h/c/Thunar/uca.xml"
before=$(snapshot "$h")
run "$h" --setup
[ "$rc" -eq 0 ] || fail "setup with a linked uca.xml ended with $rc"
[ -L "$h/c/Thunar/uca.xml" ] || fail "uca.xml is no longer a link"
grep -q '<unique-id>listcraft-00</unique-id>' "$h/dotfiles/uca.xml" || fail "the linked file has no action of ours"
clean "$h" "$before" "linked uca.xml"

echo "setup_faults: a hostile manifest removes nothing that Listcraft did not write"
h=$tmp/hostile
make_home "$h"
before=$(snapshot "$h")
run "$h" --setup
mkdir -p "$h/d/nemo/actions"
printf '[Nemo Action]\nName=mine\n' >"$h/d/nemo/actions/listcraft-07.nemo_action"
printf '[Nemo Action]\nName=mine\n' >"$h/d/nemo/actions/mine.nemo_action"
{
  echo "file $h/victim"
  echo "file $h/d/nautilus/scripts/My script"
  echo "file $h/d/nemo/actions/mine.nemo_action"
  echo "file $h/d/nemo/actions/listcraft-07.nemo_action"
  echo "file $h/d/listcraft/menu/../../../victim"
  echo "dir $h/victim-dir"
  echo "dir /"
  echo "thunar-id 1600000000000000-1"
  echo "thunar-id listcraft-05"
  echo "thunar-file $h/victim"
} >>"$h/d/listcraft/installed"
run "$h" --remove
[ "$rc" -eq 0 ] || fail "remove with a hostile manifest ended with $rc"
grep -q 'ignored line .* names nothing that Listcraft writes' "$tmp/err" || fail "the hostile lines were not reported"
grep -qF "left $h/d/nemo/actions/listcraft-07.nemo_action alone: Listcraft did not write it" "$tmp/err" ||
  fail "the user's file of Listcraft's name was not named"
for kept in victim victim-dir "d/nautilus/scripts/My script" d/nemo/actions/mine.nemo_action \
  d/nemo/actions/listcraft-07.nemo_action; do
  [ -e "$h/$kept" ] || fail "the hostile manifest removed $kept"
done
grep -q '<unique-id>1600000000000000-1</unique-id>' "$h/c/Thunar/uca.xml" || fail "the user's action is gone"
grep -q '<unique-id>listcraft-05</unique-id>' "$h/c/Thunar/uca.xml" || fail "the user's listcraft-05 is gone"
rm "$h/d/nemo/actions/listcraft-07.nemo_action" "$h/d/nemo/actions/mine.nemo_action"
rmdir "$h/d/nemo/actions" "$h/d/nemo"
clean "$h" "$before" "hostile manifest"
for variable in XDG_DATA_HOME XDG_CONFIG_HOME; do
  rc=0
  env XDG_CONFIG_HOME="$h/c" XDG_DATA_HOME="$h/d" "$variable=$h/new
file $h/victim
$h/x" "$program" --setup >"$tmp/out" 2>"$tmp/err" </dev/null || rc=$?
  [ "$rc" -eq 1 ] || fail "a line break in $variable: setup ended with $rc"
  grep -q 'has a line break in its name' "$tmp/err" || fail "a line break in $variable was not named"
  [ "$(cat "$h/victim")" = precious ] || fail "a line break in $variable reached the victim"
  find "$h" -maxdepth 1 -name 'new*' -exec rm -rf {} +
done

# kill_at DIR SYSCALLS N ARGS...: the program killed at the Nth call of SYSCALLS; true when
# the kill came (the run had that many calls).
kill_at() {
  local h=$1 calls=$2 n=$3 status=0
  shift 3
  # In a subshell of two commands (one alone would be exec'd), so that the shell that says
  # "Killed" is the subshell, whose standard error is /dev/null.
  (ASAN_OPTIONS=$traced_asan XDG_CONFIG_HOME=$h/c XDG_DATA_HOME=$h/d strace -f -qq -o /dev/null \
    -e trace="$calls" -e inject="$calls":signal=KILL:when="$n" "$program" "$@" \
    >/dev/null 2>&1 </dev/null
  exit $?) 2>/dev/null || status=$?
  [ "$status" -eq 137 ]
}
echo "setup_faults: killed at every write, rename, unlink and mkdir"
h=$tmp/kills
kills=0
for calls in rename,renameat,renameat2 write unlink,unlinkat,rmdir mkdir,mkdirat; do
  for stage in fresh refresh remove; do
    for n in $(seq 1 200); do
      rm -rf "$h"
      make_home "$h"
      before=$(snapshot "$h")
      case $stage in
        fresh) rm "$h/c/Morvalin/Lstcraft/Lstcraft.ini"; before=$(snapshot "$h"); args=(--setup) ;;
        refresh)
          run "$h" --setup
          printf '[General]\nVersion=99\n[Patterns]\nOnly=%%n\\n\n' >"$h/c/Morvalin/Lstcraft/Lstcraft.ini"
          args=(--setup) ;;
        remove) run "$h" --setup; args=(--remove) ;;
      esac
      kill_at "$h" "$calls" "$n" "${args[@]}" || break
      kills=$((kills + 1))
      clean "$h" "$before" "killed at $calls #$n of $stage ${args[*]}"
    done
  done
done
echo "setup_faults: $kills kills, nothing left behind after any"

echo "setup_faults: set-ups and removals at once"
h=$tmp/race
make_home "$h"
before=$(snapshot "$h")
printf '[General]\nVersion=99\n[Patterns]\nOther=%%n\\n\n' >"$tmp/other.ini"
for round in $(seq 30); do
  pids=()
  XDG_CONFIG_HOME=$h/c XDG_DATA_HOME=$h/d "$program" --setup >/dev/null 2>&1 & pids+=($!)
  XDG_CONFIG_HOME=$h/c XDG_DATA_HOME=$h/d "$program" --setup --settings "$tmp/other.ini" >/dev/null 2>&1 & pids+=($!)
  XDG_CONFIG_HOME=$h/c XDG_DATA_HOME=$h/d "$program" --remove >/dev/null 2>&1 & pids+=($!)
  for pid in "${pids[@]}"; do wait "$pid" || fail "round $round: a run at once failed"; done
  # Every file of Listcraft's that is there is listed.
  listed=$({ sed -n 's/^file //p' "$h/d/listcraft/installed" 2>/dev/null || true; } | sort)
  there=$(find "$h/d" "$h/c" -type f \( -path '*/listcraft/menu/*' -o -path '*/Listcraft/*' -o \
    -name 'listcraft*.desktop' -o -name 'listcraft-*.nemo_action' \) | sort)
  [ -z "$(comm -13 <(echo "$listed") <(echo "$there"))" ] ||
    fail "round $round: files no manifest lists: $(comm -13 <(echo "$listed") <(echo "$there"))"
done
clean "$h" "$before" "runs at once"

echo "setup_faults: a uca.xml nested 20 000 deep, or a folder"
h=$tmp/deep
make_home "$h"
python3 -c 'import sys; n=20000; sys.stdout.write("<actions>" + "<a>"*n + "</a>"*n + "</actions>\n")' \
  >"$h/c/Thunar/uca.xml"
before=$(snapshot "$h")
for command in --setup --remove; do
  run "$h" "$command"
  [ "$rc" -le 1 ] || fail "$command on a deep uca.xml ended with $rc (a crash)"
done
run "$h" --setup
[ "$rc" -eq 1 ] || fail "setup on a deep uca.xml ended with $rc"
grep -q 'nested deeper than' "$tmp/err" || fail "the depth was not named"
! grep -q Thunar "$tmp/out" || fail "the output says that Thunar's entries were written: $(cat "$tmp/out")"
run "$h" --remove
[ "$rc" -eq 0 ] || fail "remove ended with $rc"
[ "$(snapshot "$h")" = "$before" ] || fail "deep uca.xml: left behind"
rm "$h/c/Thunar/uca.xml"
mkdir "$h/c/Thunar/uca.xml"
run "$h" --setup
{ [ "$rc" -eq 1 ] && grep -q 'uca.xml untouched: it is a folder, not a file' "$tmp/err"; } ||
  fail "uca.xml as a folder: rc $rc"
run "$h" --remove

echo "setup_faults: a malformed uca.xml keeps the record of Listcraft's actions in it"
h=$tmp/malformed
make_home "$h"
before=$(snapshot "$h")
cp "$h/c/Thunar/uca.xml" "$tmp/uca.good"
run "$h" --setup
printf '<!-- broken -->\n' >>"$h/c/Thunar/uca.xml"
printf '<oops>' >>"$h/c/Thunar/uca.xml"
run "$h" --remove
[ "$rc" -eq 1 ] || fail "remove with a malformed uca.xml ended with $rc"
grep -q "these stay" "$tmp/err" || fail "what stayed was not said"
grep -q '^thunar-id listcraft-00$' "$h/d/listcraft/installed" || fail "the record of the actions went"
head -c -"$(printf '<!-- broken -->\n<oops>' | wc -c)" "$h/c/Thunar/uca.xml" >"$tmp/fixed"
cat "$tmp/fixed" >"$h/c/Thunar/uca.xml"
run "$h" --remove
[ "$rc" -eq 0 ] || fail "remove after the fix ended with $rc"
cmp -s "$h/c/Thunar/uca.xml" "$tmp/uca.good" || fail "Listcraft's actions stayed after the fix"
[ "$(snapshot "$h")" = "$before" ] || fail "malformed uca.xml: left behind"

if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  echo "setup_faults: a read-only folder keeps what it holds listed"
  chmod o+x "$tmp"
  mkdir -p "$tmp/userbin"
  cp "$program" "$(dirname "$program")"/*.ini "$tmp/userbin/"
  [ ! -d "$(dirname "$program")/../share" ] || cp -r "$(dirname "$program")/../share" "$tmp/"
  chmod -R a+rX "$tmp/userbin" "$tmp/share" 2>/dev/null || true
  user_program=$tmp/userbin/$(basename "$program")
  as_user() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
  h=$tmp/readonly
  make_home "$h"
  chown -R nobody:nogroup "$h"
  before=$(snapshot "$h")
  urun() {
    rc=0
    as_user env XDG_CONFIG_HOME="$h/c" XDG_DATA_HOME="$h/d" "$user_program" "$@" >"$tmp/out" 2>"$tmp/err" </dev/null || rc=$?
  }
  urun --setup
  [ "$rc" -eq 0 ] || fail "the user's set-up ended with $rc"
  chmod 0555 "$h/d/nemo/actions"
  urun --remove
  [ "$rc" -eq 1 ] || fail "remove with a read-only folder ended with $rc"
  grep -q "these stay" "$tmp/err" || fail "what stayed was not said"
  grep -qF "$h/d/nemo/actions/listcraft-00.nemo_action" "$tmp/err" || fail "the file that stayed was not named"
  grep -qF "file $h/d/nemo/actions/listcraft-00.nemo_action" "$h/d/listcraft/installed" ||
    fail "the manifest lost the files that stayed"
  urun --remove
  [ "$rc" -eq 1 ] || fail "a second remove with a read-only folder ended with $rc"
  chmod 0755 "$h/d/nemo/actions"
  urun --remove
  [ "$rc" -eq 0 ] || fail "remove after the folder was writable again ended with $rc"
  [ "$(snapshot "$h")" = "$before" ] || fail "read-only folder: left behind: $(diff <(echo "$before") <(snapshot "$h") || true)"
  chmod 0555 "$h/d/nautilus/scripts"
  urun --setup
  [ "$rc" -eq 1 ] || fail "setup into a read-only folder ended with $rc"
  grep -q "Permission denied" "$tmp/err" || fail "the permission was not named"
  chmod 0755 "$h/d/nautilus/scripts"
  urun --setup
  urun --remove
  [ "$(snapshot "$h")" = "$before" ] || fail "read-only set-up: left behind"

  echo "setup_faults: a full disk"
  # The entries of the three patterns take some 60 KiB (a page a file): each size fills up at
  # another point of the set-up.
  for size in 8k 24k 40k; do
    h=$tmp/full
    rm -rf "$h"
    make_home "$h"
    before=$(snapshot "$h")
    mkdir -p "$h/d"
    mount -t tmpfs -o size=$size,mode=755 tmpfs "$h/d"
    mounted=$h/d
    mkdir -p "$h/d/nautilus/scripts"
    printf '#!/bin/sh\necho mine\n' >"$h/d/nautilus/scripts/My script"
    run "$h" --setup
    [ "$rc" -eq 1 ] || fail "a set-up on a full disk of $size ended with $rc"
    grep -q 'No space left on device' "$tmp/err" || fail "$size: the full disk was not named"
    ! grep -q "wrote .* right-click entries (.*); listed in" "$tmp/out" ||
      grep -q "of the" "$tmp/out" || fail "$size: the output says all was written: $(cat "$tmp/out")"
    cp -a "$h/d" "$tmp/full-data"
    umount "$h/d"
    mounted=
    rm -rf "$h/d"
    mv "$tmp/full-data" "$h/d"
    clean "$h" "$before" "full disk of $size"
  done
fi
echo "setup_faults: all passed"
