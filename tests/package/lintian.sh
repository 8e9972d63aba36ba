#!/usr/bin/env bash
# Every package of the build passes lintian with no error and no warning.
# Usage: lintian.sh PACKAGE-FOLDER
set -euo pipefail
folder=${1:?the folder of the .deb files}
shopt -s nullglob
packages=("$folder"/*.deb)
[ ${#packages[@]} -gt 0 ] || { echo "FAIL: no package in $folder"; exit 1; }
for package in "${packages[@]}"; do
  echo "lintian: $(basename "$package")"
  # Errors and warnings only (info and pedantic tags are not shown); any of them fails.
  status=0
  report=$(lintian --fail-on error,warning --display-level '>=warning' "$package" 2>&1) || status=$?
  report=$(grep -v 'running with root privileges is not recommended' <<<"$report" || true)
  if [ "$status" -ne 0 ] || [ -n "$report" ]; then
    echo "FAIL: lintian on $(basename "$package"):"
    echo "$report"
    exit 1
  fi
done
echo "lintian: all passed"
