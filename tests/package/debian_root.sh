#!/usr/bin/env bash
# The package in a clean Debian: installed into a minimal bookworm root (debootstrap, made once
# and kept in ROOT-CACHE), used there by a new user (-l reads the installed sample, a copy with
# -o, --setup writes entries that run /usr/bin/listcraft, --remove takes them away), then
# removed by dpkg -r, which leaves nothing of the package; the installed bash completion is
# called there too. Every run works on an overlay of the kept root, which stays as debootstrap
# made it. Needs root; skips itself (77) with the reason when there is no root, no debootstrap
# or no reachable mirror.
# Usage: debian_root.sh PACKAGE-FOLDER ROOT-CACHE
set -euo pipefail
folder=${1:?the folder of the .deb files}
cache=${2:?where the Debian root is kept}
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "needs root (debootstrap, chroot, mount)"
command -v debootstrap >/dev/null || skip "debootstrap is not installed"
shopt -s nullglob
packages=("$folder"/listcraft_*.deb)
[ ${#packages[@]} -eq 1 ] || fail "not one listcraft_*.deb in $folder"

# The Debian mirror that this machine's apt uses: the first deb source of a Debian archive.
mirror() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
    [ -r "$file" ] || continue
    case $file in
      *.sources) sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\/debian\)\/\{0,1\}$/\1/p' "$file" ;;
      *) sed -n 's/^deb[[:space:]]\{1,\}\(\[[^]]*\][[:space:]]\{1,\}\)\{0,1\}\([^[:space:]]*\/debian\)\/\{0,1\}[[:space:]].*/\2/p' "$file" ;;
    esac
  done | head -1
}

root=$cache/debian-bookworm
if [ ! -x "$root/usr/bin/dpkg" ]; then
  url=$(mirror)
  [ -n "$url" ] || skip "no Debian mirror in /etc/apt/sources.list*"
  echo "debian_root: making the bookworm root in $root (once)"
  rm -rf "$root.partial"
  mkdir -p "$cache"
  if ! debootstrap --variant=minbase bookworm "$root.partial" "$url" >"$cache/debootstrap.log" 2>&1; then
    rm -rf "$root.partial"
    skip "debootstrap could not make the root from the machine's mirror (see $cache/debootstrap.log)"
  fi
  mv "$root.partial" "$root"
fi

tmp=$(mktemp -d)
merged=$tmp/merged
mounts=()
cleanup() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
mkdir -p "$tmp/upper" "$tmp/work" "$merged"
if mount -t overlay overlay -o "lowerdir=$root,upperdir=$tmp/upper,workdir=$tmp/work" "$merged" 2>/dev/null; then
  mounts+=("$merged")
else
  cp -a "$root/." "$merged/"  # no overlay here: a copy of the kept root
fi
mount -t proc proc "$merged/proc" && mounts+=("$merged/proc")

in_root() { chroot "$merged" "$@"; }
# as_ann COMMAND...: runs a shell command line as the user ann, in a login-like environment.
as_ann() {
  chroot --userspec=ann:ann "$merged" env -i HOME=/home/ann USER=ann PATH=/usr/local/bin:/usr/bin:/bin \
    LANG=C.UTF-8 sh -c "cd /home/ann && $1" >"$tmp/out" 2>"$tmp/err" || return $?
}

# The command's package alone: the dialog's needs GTK, which a minimal root lacks.
echo "debian_root: dpkg -i $(basename "${packages[0]}")"
cp "${packages[0]}" "$merged/tmp/"
in_root dpkg -i "/tmp/$(basename "${packages[0]}")" >"$tmp/dpkg.log" 2>&1 || { cat "$tmp/dpkg.log"; fail "dpkg -i failed"; }
in_root dpkg -L listcraft >"$tmp/files"
for path in /usr/bin/listcraft /usr/share/listcraft/sample.ini /usr/share/listcraft/newpatterns.ini \
  /usr/share/man/man1/listcraft.1.gz /usr/share/doc/listcraft/copyright; do
  grep -qx "$path" "$tmp/files" || fail "the package lacks $path"
done
in_root useradd --create-home --shell /bin/sh ann

echo "debian_root: the user lists the installed sample's patterns"
as_ann 'listcraft -l' || fail "listcraft -l ended with $?: $(cat "$tmp/err")"
[ -s "$tmp/out" ] || fail "no patterns listed"
grep -qF "the sample /usr/share/listcraft/sample.ini (read-only)" "$tmp/err" || fail "-l did not read the installed sample: $(cat "$tmp/err")"

echo "debian_root: the installed bash completion gives the sample's names after -n"
cat >"$merged/tmp/complete.bash" <<'COMPLETE'
. /usr/share/bash-completion/completions/listcraft
COMP_WORDS=(listcraft -n Names)
COMP_CWORD=2
_listcraft
printf '%s\n' "${COMPREPLY[@]}"
COMPLETE
as_ann 'bash /tmp/complete.bash' || fail "the completion ended with $?: $(cat "$tmp/err")"
printf '%s\n' Names 'Names\ without\ extension' 'Names\ with\ sizes' | cmp -s - "$tmp/out" ||
  fail "-n Names completed to: $(cat "$tmp/out")"

echo "debian_root: a copy with -o"
name=$'caf\u00e9 \u65e5\u672c 1.txt'
as_ann "printf x >'$name' && listcraft -o -p '%n%e|%s\\n' '$name'" || fail "-o ended with $?: $(cat "$tmp/err")"
cmp -s "$tmp/out" <(printf '%s|1\n' "$name") || fail "-o wrote $(od -c "$tmp/out" | head -3)"

echo "debian_root: --setup writes entries that run /usr/bin/listcraft, --remove takes them away"
# Entries are written for the file managers on PATH: a stand-in for Nautilus.
printf '#!/bin/sh\nexit 0\n' >"$merged/usr/local/bin/nautilus"
chmod +x "$merged/usr/local/bin/nautilus"
as_ann 'listcraft --setup' || fail "--setup ended with $?: $(cat "$tmp/err")"
home=$merged/home/ann
script="$home/.local/share/nautilus/scripts/Listcraft/Copy names"
[ -x "$script" ] || fail "no Nautilus entry: $(cat "$tmp/out" "$tmp/err")"
grep -qF 'passed over Caja, Nemo, Dolphin, Thunar and PCManFM-Qt' "$tmp/out" || fail "--setup did not say what it passed over: $(cat "$tmp/out")"
# The dialog's package is not installed: no Patterns… entry, and --setup says so.
grep -qF 'no "Patterns…" entry: listcraft-dialog is not beside /usr/bin/listcraft' "$tmp/out" ||
  fail "--setup did not say the dialog is missing: $(cat "$tmp/out")"
[ ! -e "$home/.local/share/nautilus/scripts/Listcraft/Patterns…" ] || fail "a Patterns… entry without the dialog"
grep -qF "'/usr/bin/listcraft'" "$script" || fail "the entry does not run /usr/bin/listcraft: $(cat "$script")"
settings=$home/.config/Morvalin/Lstcraft/Lstcraft.ini
[ -f "$settings" ] || fail "no settings file"
as_ann 'listcraft --remove' || fail "--remove ended with $?: $(cat "$tmp/err")"
[ ! -e "$home/.local/share/nautilus/scripts/Listcraft" ] || fail "--remove left the Nautilus entries"
[ ! -e "$home/.local/share/listcraft" ] || fail "--remove left its own folder"
[ -f "$settings" ] || fail "--remove took the settings file"

echo "debian_root: dpkg -r leaves nothing of the package"
in_root dpkg -r listcraft >"$tmp/dpkg.log" 2>&1 || { cat "$tmp/dpkg.log"; fail "dpkg -r failed"; }
while read -r path; do
  [ "$path" = /. ] && continue
  if [ -d "$merged$path" ]; then
    # A folder stays only when another package owns it too (/usr/share/man/man1).
    in_root dpkg -S "$path" >/dev/null 2>&1 || fail "dpkg -r left the folder $path"
  elif [ -e "$merged$path" ] || [ -L "$merged$path" ]; then
    fail "dpkg -r left $path"
  fi
done <"$tmp/files"
# shellcheck disable=SC2016 # dpkg-query's own field syntax
status=$(in_root dpkg-query -W -f '${db:Status-Status}' listcraft 2>/dev/null || true)
[ -z "$status" ] || [ "$status" = not-installed ] || fail "the package is still '$status'"
[ -f "$settings" ] || fail "the user's settings file went with the package"
echo "debian_root: all passed"
