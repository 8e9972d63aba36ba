#!/usr/bin/env bash
# The package in a clean Debian: installed into a minimal bookworm root (debootstrap, made once
# and kept in ROOT-CACHE), used there by a new user (-l reads the installed sample, a copy with
# -o, --setup writes entries that run /usr/bin/listcraft, --remove takes them away), then
# removed by dpkg -r, which leaves nothing of the package; the installed bash completion is
# called there too. Every run works on an overlay of the kept root, which stays as debootstrap
# made it. With "dialog": apt installs both packages, with GTK from the mirror (its lists and
# downloads kept in ROOT-CACHE too); the dialog runs with the libraries that its package
# depends on, --setup writes the "Patterns…" entry that runs /usr/bin/listcraft-dialog, and
# dpkg -r of both leaves nothing of either. Needs root; skips itself (77) with the reason when
# there is no root, no debootstrap or no reachable mirror (or, with "dialog", no dialog built).
# Usage: debian_root.sh PACKAGE-FOLDER ROOT-CACHE [dialog]
set -euo pipefail
folder=${1:?the folder of the .deb files}
cache=${2:?where the Debian root is kept}
mode=${3:-command}
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "needs root (debootstrap, chroot, mount)"
command -v debootstrap >/dev/null || skip "debootstrap is not installed"
shopt -s nullglob
packages=("$folder"/listcraft_*.deb)
[ ${#packages[@]} -eq 1 ] || fail "not one listcraft_*.deb in $folder"
dialogs=("$folder"/listcraft-gtk_*.deb)
case $mode in
  command) ;;
  dialog) [ ${#dialogs[@]} -eq 1 ] || skip "no listcraft-gtk_*.deb in $folder: the dialog is not built here" ;;
  *) fail "unknown mode '$mode'" ;;
esac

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

# left_nothing PACKAGE FILE-LIST: after dpkg -r the package is gone and no path of its list is
# left, but a folder that another package owns too (/usr/share/man/man1).
left_nothing() {
  local path status
  while read -r path; do
    [ "$path" = /. ] && continue
    if [ -d "$merged$path" ]; then
      in_root dpkg -S "$path" >/dev/null 2>&1 || fail "dpkg -r $1 left the folder $path"
    elif [ -e "$merged$path" ] || [ -L "$merged$path" ]; then
      fail "dpkg -r $1 left $path"
    fi
  done <"$2"
  # shellcheck disable=SC2016 # dpkg-query's own field syntax
  status=$(in_root dpkg-query -W -f '${db:Status-Status}' "$1" 2>/dev/null || true)
  [ -z "$status" ] || [ "$status" = not-installed ] || fail "the package $1 is still '$status'"
}

if [ "$mode" = dialog ]; then
  # GTK comes from the mirror through apt in the root; what apt fetched is kept for the next run.
  mkdir -p "$cache/debian-bookworm-apt/lists/partial" "$cache/debian-bookworm-apt/archives/partial"
  mount --bind "$cache/debian-bookworm-apt/lists" "$merged/var/lib/apt/lists" && mounts+=("$merged/var/lib/apt/lists")
  mount --bind "$cache/debian-bookworm-apt/archives" "$merged/var/cache/apt/archives" && mounts+=("$merged/var/cache/apt/archives")
  cp /etc/resolv.conf "$merged/etc/resolv.conf"
  cp "${packages[0]}" "${dialogs[0]}" "$merged/tmp/"
  echo "debian_root: apt installs $(basename "${packages[0]}") and $(basename "${dialogs[0]}") with what they depend on"
  in_root apt-get update -qq >"$tmp/apt.log" 2>&1 || skip "apt-get update in the root failed: $(tail -3 "$tmp/apt.log")"
  if ! in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "/tmp/$(basename "${packages[0]}")" "/tmp/$(basename "${dialogs[0]}")" >"$tmp/apt.log" 2>&1; then
    grep -qE 'Failed to fetch|Could not resolve|Temporary failure' "$tmp/apt.log" &&
      skip "apt could not fetch from the mirror: $(grep -m1 -E 'Failed to fetch|Could not resolve|Temporary failure' "$tmp/apt.log")"
    tail -20 "$tmp/apt.log"
    fail "apt could not install the packages"
  fi
  in_root dpkg -L listcraft >"$tmp/files"
  in_root dpkg -L listcraft-gtk >"$tmp/dialog-files"
  for path in /usr/bin/listcraft-dialog /usr/share/man/man1/listcraft-dialog.1.gz \
    /usr/share/doc/listcraft-gtk/copyright /usr/share/doc/listcraft-gtk/changelog.gz; do
    grep -qx "$path" "$tmp/dialog-files" || fail "listcraft-gtk lacks $path"
  done
  in_root useradd --create-home --shell /bin/sh ann

  echo "debian_root: the dialog starts with the libraries its package brought"
  as_ann 'listcraft-dialog --help' || fail "listcraft-dialog --help ended with $?: $(cat "$tmp/err")"
  grep -qF 'Usage: listcraft-dialog' "$tmp/out" || fail "listcraft-dialog --help wrote: $(cat "$tmp/out")"

  echo "debian_root: --setup writes the Patterns… entry that runs /usr/bin/listcraft-dialog"
  printf '#!/bin/sh\nexit 0\n' >"$merged/usr/local/bin/nautilus"
  chmod +x "$merged/usr/local/bin/nautilus"
  as_ann 'listcraft --setup' || fail "--setup ended with $?: $(cat "$tmp/err")"
  entry="$merged/home/ann/.local/share/nautilus/scripts/Listcraft/Patterns…"
  [ -x "$entry" ] || fail "no Patterns… entry: $(cat "$tmp/out" "$tmp/err")"
  grep -qF "/usr/bin/listcraft-dialog" "$entry" || fail "the entry does not run /usr/bin/listcraft-dialog: $(cat "$entry")"
  as_ann 'listcraft --remove' || fail "--remove ended with $?: $(cat "$tmp/err")"
  [ ! -e "$merged/home/ann/.local/share/nautilus/scripts/Listcraft" ] || fail "--remove left the Nautilus entries"

  echo "debian_root: dpkg -r listcraft alone is refused while listcraft-gtk needs it"
  if in_root dpkg -r listcraft >"$tmp/dpkg.log" 2>&1; then fail "dpkg -r listcraft removed what listcraft-gtk depends on"; fi
  [ -x "$merged/usr/bin/listcraft" ] || fail "the refused dpkg -r took /usr/bin/listcraft"

  echo "debian_root: dpkg -r of both leaves nothing of either"
  in_root dpkg -r listcraft-gtk listcraft >"$tmp/dpkg.log" 2>&1 || { cat "$tmp/dpkg.log"; fail "dpkg -r failed"; }
  left_nothing listcraft-gtk "$tmp/dialog-files"
  left_nothing listcraft "$tmp/files"
  echo "debian_root: all passed"
  exit 0
fi

# The command's package alone, by dpkg: it needs nothing that the minimal root lacks.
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
left_nothing listcraft "$tmp/files"
[ -f "$settings" ] || fail "the user's settings file went with the package"
echo "debian_root: all passed"
