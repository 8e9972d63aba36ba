#!/usr/bin/env bash
# cmake --install of the release build below a prefix of one's own (as ~/.local): the standard
# layout, the program stripped, and the installed program at work there: -l reads the sample
# installed beside it, and --setup writes entries that run the installed program.
# Usage: install_layout.sh RELEASE-BUILD-FOLDER
set -euo pipefail
build=${1:?the release build folder}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
prefix=$tmp/my\ prefix

echo "install_layout: cmake --install --prefix"
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; fail "cmake --install failed"; }
for path in bin/listcraft share/listcraft/sample.ini share/listcraft/newpatterns.ini \
  share/man/man1/listcraft.1.gz share/bash-completion/completions/listcraft \
  share/zsh/vendor-completions/_listcraft share/doc/listcraft/README.md \
  share/doc/listcraft/copyright share/doc/listcraft/changelog.gz; do
  [ -s "$prefix/$path" ] || fail "no $path"
done
[ ! -e "$prefix/bin/sample.ini" ] || fail "sample.ini is in bin/"
programs=(listcraft)
# The GTK dialog, where the build made it, with its manual page and its package's documents.
if [ -x "$build/bin/listcraft-dialog" ]; then
  programs+=(listcraft-dialog)
  for path in bin/listcraft-dialog share/man/man1/listcraft-dialog.1.gz \
    share/doc/listcraft-gtk/copyright share/doc/listcraft-gtk/changelog.gz; do
    [ -s "$prefix/$path" ] || fail "no $path"
  done
fi
for name in "${programs[@]}"; do
  if readelf -S "$prefix/bin/$name" | grep -qE '\.(symtab|debug_info|comment)\b'; then
    fail "bin/$name is not stripped"
  fi
done

echo "install_layout: the installed program reads its installed sample and sets up entries that run it"
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_DATA_HOME=$tmp/home/.local/share
mkdir -p "$HOME"
unset WAYLAND_DISPLAY DISPLAY
"$prefix/bin/listcraft" -l >"$tmp/out" 2>"$tmp/err" || fail "-l ended with $?: $(cat "$tmp/err")"
[ -s "$tmp/out" ] || fail "-l listed nothing"
grep -qF "$prefix/share/listcraft/sample.ini" "$tmp/err" || fail "-l did not read the installed sample: $(cat "$tmp/err")"
# Entries are written for the file managers on PATH: a stand-in for Nautilus.
mkdir -p "$tmp/managers"
printf '#!/bin/sh\nexit 0\n' >"$tmp/managers/nautilus"
chmod +x "$tmp/managers/nautilus"
PATH=$tmp/managers:$PATH "$prefix/bin/listcraft" --setup >"$tmp/out" 2>"$tmp/err" ||
  fail "--setup ended with $?: $(cat "$tmp/err")"
script="$XDG_DATA_HOME/nautilus/scripts/Listcraft/Copy names"
[ -x "$script" ] || fail "no Nautilus entry"
grep -qF "$prefix/bin/listcraft" "$script" || fail "the entry does not run the installed program: $(cat "$script")"
"$prefix/bin/listcraft" --remove >/dev/null 2>"$tmp/err" || fail "--remove ended with $?: $(cat "$tmp/err")"
echo "install_layout: all passed"
