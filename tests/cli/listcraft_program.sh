#!/usr/bin/env bash
# The native listcraft program as a user runs it: the clipboard chain with fake wl-copy and xclip
# on a private PATH, the message when there is no clipboard, -o, --setup, --list and --remove in
# private XDG folders, and (when Xvfb is there) the real xclip, read back from the X selection.
# Usage: listcraft_program.sh PATH-OF-LISTCRAFT
set -euo pipefail
# shellcheck source=scripts/virtual-display.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/virtual-display.sh"
program=${1:?the listcraft program}
tmp=$(mktemp -d)
xvfb=
mounted=
cleanup() {
  [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; }
  [ -z "$mounted" ] || umount "$mounted" || true
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for f in out err input; do [ -e "$tmp/$f" ] && { echo "--- $f"; od -c "$tmp/$f" | head; }; done
  exit 1
}

mkdir -p "$tmp/bin" "$tmp/files/sub" "$tmp/config" "$tmp/data"
printf 12345 >"$tmp/files/a.txt"
printf 1 >"$tmp/files/b.log"
for tool in wl-copy xclip; do
  cat >"$tmp/bin/$tool" <<EOF
#!/bin/sh
echo "$tool \$*" >"$tmp/called"
cat >"$tmp/input"
exit \${FAKE_STATUS:-0}
EOF
  chmod +x "$tmp/bin/$tool"
done
# A file manager on the PATH, so that --setup writes its entries (and only its).
printf '#!/bin/sh\nexit 0\n' >"$tmp/bin/nautilus"
chmod +x "$tmp/bin/nautilus"
# Only the private folders: never the user's own settings or desktop.
export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data
unset WAYLAND_DISPLAY DISPLAY
run() {
  rc=0
  env PATH="$tmp/bin:/usr/bin:/bin" "$@" >"$tmp/out" 2>"$tmp/err" </dev/null || rc=$?
}
f=$tmp/files

echo "listcraft_program: xclip under X, the default pattern with LF"
run DISPLAY=:99 "$program" "$f/b.log" "$f/a.txt"
[ "$rc" -eq 0 ] || fail "copy ended with $rc"
grep -qx 'xclip -selection clipboard' "$tmp/called" || fail "xclip not called as expected"
cmp -s <(printf '%s\n' "$f/b.log" "$f/a.txt") "$tmp/input" || fail "xclip got other text"
[ ! -s "$tmp/out" ] || fail "the copy wrote to stdout"

echo "listcraft_program: wl-copy under Wayland"
run WAYLAND_DISPLAY=wayland-0 DISPLAY=:99 "$program" -p '%n%e\n' "$f/a.txt"
grep -qx 'wl-copy ' "$tmp/called" || fail "wl-copy not called"
cmp -s <(printf 'a.txt\n') "$tmp/input" || fail "wl-copy got other text"

echo "listcraft_program: no clipboard, a failing tool"
run "$program" "$f/a.txt"
[ "$rc" -eq 1 ] || fail "no clipboard ended with $rc"
grep -q 'neither WAYLAND_DISPLAY nor DISPLAY is set' "$tmp/err" || fail "no reason given"
grep -q -- '-o' "$tmp/err" || fail "-o not suggested"
run DISPLAY=:99 FAKE_STATUS=3 "$program" "$f/a.txt"
[ "$rc" -eq 1 ] || fail "failing tool ended with $rc"
grep -q 'xclip failed with status 3' "$tmp/err" || fail "the tool's failure not told"

echo "listcraft_program: -o, a missing file, a usage error"
run "$program" -o -p '%f\r\n' "$f/a.txt" "$f/sub/"
cmp -s <(printf '%s\r\n' "$f/a.txt" "$f/sub") "$tmp/out" || fail "-o text differs"
rm -f "$tmp/called"
run DISPLAY=:99 "$program" "$f/a.txt" "$f/nothing"
{ [ "$rc" -eq 1 ] && [ ! -e "$tmp/called" ] && [ ! -s "$tmp/out" ]; } || fail "missing file: rc $rc"
grep -qF "cannot find '$f/nothing'" "$tmp/err" || fail "missing file not named"
run "$program" --nonsense
[ "$rc" -eq 2 ] || fail "usage error ended with $rc"

echo "listcraft_program: --setup, --list, -n and --remove for the user"
# The Send To entry an earlier version made, which no Linux program reads, goes.
entry="$tmp/data/listcraft/sendto/Copy Names to clip.Listcraft"
mkdir -p "$(dirname "$entry")" && : >"$entry"
run "$program" --setup
[ "$rc" -eq 0 ] || fail "setup ended with $rc: $(cat "$tmp/err")"
settings="$tmp/config/Morvalin/Lstcraft/Lstcraft.ini"
{ [ ! -e "$entry" ] && [ -e "$settings" ]; } || fail "setup left the old Send To entry or made no settings file"
[ -x "$tmp/data/nautilus/scripts/Listcraft/Copy names" ] || fail "no right-click entry"
grep -qF "created the settings file $settings" "$tmp/out" || fail "setup did not say so"
run "$program" --list
{ [ "$rc" -eq 0 ] && [ -s "$tmp/out" ]; } || fail "no patterns listed after the set-up"
name=$(head -1 "$tmp/out" | cut -f1)
format=$(head -1 "$tmp/out" | cut -f2-)
run "$program" -o -n "$name" "$f/a.txt"
[ "$rc" -eq 0 ] || fail "-n '$name' ended with $rc"
run "$program" -o -p "$format" "$f/a.txt"
cp "$tmp/out" "$tmp/expected"
run "$program" -o -n "$(echo "$name" | tr '[:lower:][:upper:]' '[:upper:][:lower:]')" "$f/a.txt"
cmp -s "$tmp/expected" "$tmp/out" || fail "-n in another letter case gives another text"
run "$program" --remove
{ [ "$rc" -eq 0 ] && [ ! -e "$tmp/data/listcraft" ] && [ -e "$settings" ]; } || fail "remove: rc $rc"
[ ! -e "$tmp/data/nautilus" ] || fail "remove left the right-click entries"

echo "listcraft_program: a settings path beyond 260 bytes works, one beyond PATH_MAX is refused"
deep=$tmp/deep
for _ in 1 2; do deep+=/$(printf 'd%.0s' $(seq 150)); done
run env XDG_CONFIG_HOME="$deep" "$program" --setup
[ "$rc" -eq 0 ] || fail "setup below a folder of ${#deep} bytes ended with $rc: $(cat "$tmp/err")"
[ -f "$deep/Morvalin/Lstcraft/Lstcraft.ini" ] || fail "no settings file at its whole path"
run env XDG_CONFIG_HOME="$deep" "$program" -l
{ [ "$rc" -eq 0 ] && [ -s "$tmp/out" ] && [ ! -s "$tmp/err" ]; } || fail "-l below a long folder: rc $rc"
too_long=$tmp/long
while [ ${#too_long} -lt 4096 ]; do too_long+=/$(printf 'l%.0s' $(seq 200)); done
etc_before=$(ls -d /etc/Morvalin 2>/dev/null || true)
for command in --setup -l "-o -n Names $f/a.txt" "-o $f/a.txt"; do
  # shellcheck disable=SC2086 # the command's words
  run env XDG_CONFIG_HOME="$too_long" "$program" $command
  [ "$rc" -eq 1 ] || fail "$command with a settings path beyond PATH_MAX ended with $rc"
  grep -q 'path would be longer than 4095 bytes' "$tmp/err" || fail "$command: no reason given"
done
[ "$(ls -d /etc/Morvalin 2>/dev/null || true)" = "$etc_before" ] || fail "settings made below /etc"
rm -rf "$tmp/deep"

echo "listcraft_program: the program finds its shipped files by its real path"
# place of the program (below $tmp/where) | place of sample.ini and newpatterns.ini | how it is run
long=$(printf 'p%.0s' $(seq 250))/$(printf 'q%.0s' $(seq 20))
while IFS='|' read -r bin_dir ini_dir how; do
  where=$tmp/where
  rm -rf "$where" "$tmp/data/nautilus" && mkdir -p "$where/$bin_dir" "$where/$ini_dir" "$where/links"
  cp "$program" "$where/$bin_dir/listcraft"
  cp "$(dirname "$program")"/sample.ini "$(dirname "$program")"/newpatterns.ini "$where/$ini_dir/"
  ln -s "$where/$bin_dir/listcraft" "$where/links/listcraft"
  run_as=$where/$how/listcraft
  run env XDG_CONFIG_HOME="$where/c" "$run_as" -l
  { [ "$rc" -eq 0 ] && [ -s "$tmp/out" ]; } || fail "$bin_dir, $ini_dir: -l ended with $rc: $(cat "$tmp/err")"
  grep -qF "the sample $where/$ini_dir/sample.ini (read-only)" "$tmp/err" || fail "$bin_dir: -l read no sample: $(cat "$tmp/err")"
  run env XDG_CONFIG_HOME="$where/c" "$run_as" --setup
  [ "$rc" -eq 0 ] || fail "$bin_dir, $ini_dir: --setup ended with $rc: $(cat "$tmp/err")"
  grep -q '^Extensions=' "$where/c/Morvalin/Lstcraft/Lstcraft.ini" || fail "$bin_dir: the new patterns were not merged"
  grep -qF "'$where/$bin_dir/listcraft'" "$tmp/data/nautilus/scripts/Listcraft/Copy names" ||
    fail "$bin_dir: the entry does not run the program's real path"
  run env XDG_CONFIG_HOME="$where/c" "$run_as" --remove
done <<CASES
usr/bin|usr/share/listcraft|usr/bin
build/bin|build/bin|links
$long/bin|$long/share/listcraft|$long/bin
CASES

echo "listcraft_program: a program without its sample says so and sets up nothing"
rm -rf "$where" && mkdir -p "$where/bin"
cp "$program" "$where/bin/listcraft"
run env XDG_CONFIG_HOME="$where/c" "$where/bin/listcraft" -l
[ "$rc" -eq 1 ] || fail "-l without the sample ended with $rc"
grep -qF "sample.ini, read until 'listcraft --setup' makes a settings file of your own, is missing: there is none in '$where/share/listcraft/' or '$where/bin/'" "$tmp/err" ||
  fail "-l did not say where sample.ini was looked for: $(cat "$tmp/err")"
run env XDG_CONFIG_HOME="$where/c" "$where/bin/listcraft" --setup
[ "$rc" -eq 1 ] || fail "--setup without the sample ended with $rc"
grep -qF "sample.ini is missing: there is none in '$where/share/listcraft/' or '$where/bin/'" "$tmp/err" ||
  fail "--setup did not say where sample.ini was looked for: $(cat "$tmp/err")"
! grep -q 'wrote' "$tmp/out" || fail "--setup without the sample says it wrote entries: $(cat "$tmp/out")"
{ [ ! -e "$tmp/data/nautilus" ] && [ ! -e "$tmp/data/listcraft" ]; } || fail "--setup without the sample made entries"
rm -rf "$where"

if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  echo "listcraft_program: as root, a set-up keeps a user's file the user's"
  chmod o+x "$tmp"  # so that the user can reach the folders below it
  as_user() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
  # The build folder may lie below one that only root can enter (a clone in a mktemp folder):
  # the user runs a copy of the program with the files shipped beside it.
  mkdir -p "$tmp/userbin"
  cp "$program" "$(dirname "$program")"/*.ini "$tmp/userbin/"
  chmod -R a+rX "$tmp/userbin"
  user_program=$tmp/userbin/$(basename "$program")
  user=$tmp/user
  mkdir -p "$user/c/Morvalin/Lstcraft" "$user/d"
  file=$user/c/Morvalin/Lstcraft/Lstcraft.ini
  printf '[General]\r\nVersion=1\r\n[Patterns]\r\nMine=%%n\r\n' >"$file"
  chown -R nobody:nogroup "$user"
  chmod 0640 "$file"
  run env XDG_CONFIG_HOME="$user/c" XDG_DATA_HOME="$user/d" "$program" --setup
  [ "$rc" -eq 0 ] || fail "root's set-up on the user's file ended with $rc: $(cat "$tmp/err")"
  grep -q 'merged the new patterns' "$tmp/out" || fail "root's set-up did not merge"
  [ "$(stat -c '%u:%g %a' "$file")" = "$(id -u nobody):$(id -g nobody) 640" ] ||
    fail "the user's file is now $(stat -c '%U:%G %a' "$file")"
  as_user env XDG_CONFIG_HOME="$user/c" "$user_program" -l >"$tmp/out" 2>"$tmp/err" ||
    fail "the user cannot list their own file after root's set-up"
  { grep -q '^Mine' "$tmp/out" && grep -q '^Extensions' "$tmp/out"; } || fail "the merge lost or lacks patterns"

  echo "listcraft_program: a set-up that cannot write names the cause"
  locked=$tmp/locked
  mkdir -p "$locked/c/Morvalin/Lstcraft" "$locked/d" "$locked/parent/c"
  chown -R nobody:nogroup "$locked/d"
  chmod 0555 "$locked/c/Morvalin/Lstcraft" "$locked/parent/c"
  # where (XDG_CONFIG_HOME below $locked) | the message on standard error
  while IFS='|' read -r where message; do
    rc=0
    as_user env XDG_CONFIG_HOME="$locked/$where" XDG_DATA_HOME="$locked/d" "$user_program" --setup \
      >"$tmp/out" 2>"$tmp/err" || rc=$?
    [ "$rc" -eq 1 ] || fail "a set-up with the read-only $where ended with $rc"
    grep -q "$message" "$tmp/err" || fail "$where: the permission was not named: $(cat "$tmp/err")"
    ! grep -q 'beside the program' "$tmp/err" || fail "$where: a permission failure blamed sample.ini"
  done <<'CASES'
c|could not create the settings file .*: Permission denied
parent/c|could not create the folder .* for the settings file: Permission denied
CASES
  if mkdir -p "$tmp/full" && mount -t tmpfs -o size=64k tmpfs "$tmp/full" 2>/dev/null; then
    mounted=$tmp/full
    mkdir -p "$tmp/full/c/Morvalin/Lstcraft"
    head -c 1M /dev/zero >"$tmp/full/fill" 2>/dev/null || true
    run env XDG_CONFIG_HOME="$tmp/full/c" XDG_DATA_HOME="$tmp/fulldata" "$program" --setup
    [ "$rc" -eq 1 ] || fail "a set-up on a full disk ended with $rc"
    grep -q "could not create the settings file .*: No space left on device" "$tmp/err" ||
      fail "the full disk was not named: $(cat "$tmp/err")"
    [ ! -e "$tmp/full/c/Morvalin/Lstcraft/Lstcraft.ini" ] || fail "a full disk left a settings file"
    umount "$tmp/full" && mounted=
  fi
fi

echo "listcraft_program: a FIFO as the settings file"
mkfifo "$tmp/fifo.ini"
rc=0
timeout 20 "$program" --settings "$tmp/fifo.ini" -o "$f/a.txt" >"$tmp/out" 2>"$tmp/err" </dev/null || rc=$?
[ "$rc" -eq 1 ] || fail "FIFO settings ended with $rc (124: it hung)"
grep -q 'not a regular file' "$tmp/err" || fail "the FIFO was not named as the cause"

echo "listcraft_program: a clipboard program that never ends"
mkdir -p "$tmp/stuck"
printf '#!/bin/sh\ncat >/dev/null\nsleep 300 &\necho $$ $! >"%s"\nwait\n' "$tmp/stuck-pids" >"$tmp/stuck/xclip"
chmod +x "$tmp/stuck/xclip"
rc=0
env PATH="$tmp/stuck:/usr/bin:/bin" DISPLAY=:99 timeout 60 "$program" "$f/a.txt" >"$tmp/out" 2>"$tmp/err" </dev/null || rc=$?
[ "$rc" -eq 1 ] || fail "a stuck clipboard program ended with $rc (124: it hung)"
grep -q 'xclip did not end within' "$tmp/err" || fail "the stuck program was not named"
read -r -a stuck <"$tmp/stuck-pids"
for pid in "${stuck[@]}"; do
  state=
  for _ in $(seq 100); do
    state=$(sed -n 's/^[0-9]* (.*) \(.\).*/\1/p' "/proc/$pid/stat" 2>/dev/null || true)
    if [ -z "$state" ] || [ "$state" = Z ]; then break; fi
    sleep 0.05
  done
  [ -z "$state" ] || [ "$state" = Z ] || fail "process $pid of the stuck program is left ($state)"
done

echo "listcraft_program: without PATH, never a clipboard program of the current folder"
mkdir -p "$tmp/here"
printf '#!/bin/sh\ntouch "%s"\ncat >/dev/null\n' "$tmp/here-ran" >"$tmp/here/xclip"
chmod +x "$tmp/here/xclip"
(cd "$tmp/here" && env -u PATH DISPLAY=:99 "$program" "$f/a.txt" >"$tmp/out" 2>"$tmp/err" </dev/null) || true
[ ! -e "$tmp/here-ran" ] || fail "./xclip ran with PATH unset"

echo "listcraft_program: names on standard input: a NUL without -0, a folder, an empty name"
rc=0
printf '%s\0junk\n' "$f/a.txt" | "$program" -o - >"$tmp/out" 2>"$tmp/err" || rc=$?
{ [ "$rc" -eq 2 ] && [ ! -s "$tmp/out" ]; } || fail "a NUL without -0 ended with $rc"
grep -q -- '-0' "$tmp/err" || fail "-0 not suggested for a NUL"
rc=0
printf '%s\0' "$f/a.txt" | "$program" -o -0 -p '%n%e\n' - >"$tmp/out" 2>"$tmp/err" || rc=$?
{ [ "$rc" -eq 0 ] && [ "$(cat "$tmp/out")" = a.txt ]; } || fail "-0 with a NUL ended with $rc"
rc=0
"$program" -o - <"$f" >"$tmp/out" 2>"$tmp/err" || rc=$?
[ "$rc" -eq 1 ] || fail "a folder as standard input ended with $rc"
grep -q 'standard input: it is a folder' "$tmp/err" || fail "the folder was not named"
rc=0
"$program" -o '' >"$tmp/out" 2>"$tmp/err" || rc=$?
[ "$rc" -eq 2 ] || fail "an empty PATH ended with $rc"

if command -v Xvfb >/dev/null && command -v /usr/bin/xclip >/dev/null; then
  echo "listcraft_program: the real xclip, read back from the X selection"
  virtual_display_start 640x480x24 || fail "Xvfb did not start"
  xvfb=$VIRTUAL_DISPLAY_PID
  rc=0
  # Its output is captured: the copy must not wait for the xclip that stays to serve it.
  out=$(env PATH=/usr/bin:/bin DISPLAY="$VIRTUAL_DISPLAY" timeout 20 "$program" -p '%n%e\r\n' "$f/a.txt" "$f/b.log" 2>&1) || rc=$?
  [ "$rc" -eq 0 ] || fail "real xclip: rc $rc: $out"
  DISPLAY="$VIRTUAL_DISPLAY" timeout 10 /usr/bin/xclip -o -selection clipboard >"$tmp/out" || fail "xclip -o failed"
  cmp -s <(printf 'a.txt\r\nb.log\r\n') "$tmp/out" || fail "the X selection holds other text"
fi
echo "listcraft_program: all passed"
