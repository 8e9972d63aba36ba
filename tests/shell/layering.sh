#!/usr/bin/env bash
# The include rules inside the source tree that the build cannot check: the module lock is the
# shell's leaf, only the module's top includes the class table, only the platform's own files
# reach the host's services one by one, and the portable subsystems call no host accessor.
set -euo pipefail
src=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../../src" && pwd)}
cd "$src"
failed=0
complain() {
  echo "layering: $*" >&2
  failed=1
}

if grep -n '#include "shell/' shell/win32/module_lock.h shell/win32/module_lock.cpp |
  grep -v '"shell/win32/module_lock.h"'; then
  complain "the module lock includes other files of the shell"
fi

while IFS= read -r file; do
  case $file in
    shell/win32/class_table.cpp | shell/win32/exports.cpp | shell/win32/dll_main.cpp) ;;
    *) complain "$file includes the module's top (class_table.h)" ;;
  esac
done < <(grep -rl '#include "shell/win32/class_table.h"' . | sed 's|^\./||')

while IFS= read -r file; do
  case $file in
    platform/host_services.cpp | platform/win32/* | platform/posix/*) ;;
    *) complain "$file includes the host's services one by one (platform/host.h)" ;;
  esac
done < <(grep -rl '#include "platform/host.h"' . | sed 's|^\./||')

if grep -rnE '\bHost[A-Z][A-Za-z]*\(' engine settings dialog/*.h dialog/*.cpp; then
  complain "a portable subsystem calls a host accessor instead of using the services it is given"
fi

[ "$failed" -eq 0 ] && echo "layering: every rule holds"
exit "$failed"
