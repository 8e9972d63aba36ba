#!/usr/bin/env bash
# Makes the Debian packages the tests check: the release build of the checkout, then cpack in
# it (build/release/*.deb). Run by ctest before the package tests.
# Usage: build_packages.sh SOURCE-FOLDER
set -euo pipefail
source_dir=${1:?the source folder}
cd "$source_dir"
jobs=${LISTCRAFT_JOBS:-3}
echo "build_packages: the release build"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" >/dev/null
echo "build_packages: cpack -G DEB"
rm -f build/release/*.deb
(cd build/release && cpack -G DEB >/dev/null)
ls build/release/*.deb
# The dialog's package wherever the dialog is built: both then go through lintian.
shopt -s nullglob
commands=(build/release/listcraft_*.deb)
dialogs=(build/release/listcraft-gtk_*.deb)
[ ${#commands[@]} -eq 1 ] || { echo "FAIL: cpack made no listcraft package"; exit 1; }
if [ -x build/release/bin/listcraft-dialog ] && [ ${#dialogs[@]} -ne 1 ]; then
  echo "FAIL: listcraft-dialog is built, but cpack made no listcraft-gtk package"
  exit 1
fi
