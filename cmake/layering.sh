#!/usr/bin/env bash
# The layering rules inside src/ that the include roots of cmake/layers.cmake cannot say, checked
# at every build over every folder of src/: the module lock is the shell's leaf; only the module's
# top includes the class table; only the platform's own files reach the host's services one by
# one; and a host accessor (a function named Host... that reaches the real platform: the services
# bundle, the clipboard, the desktop's places, the help actions) is named only in the platform,
# at the top of a program, and in the files that declare and define it. Everything else is handed
# what it uses, so that the tests can hand it fakes.
#
#   layering.sh [SRC]   SRC: the source tree (default: the checkout's src/). Exit status 1, with
#                       every broken rule on standard error, when a rule is broken.
set -euo pipefail
src=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../src" && pwd)}
cd "$src"
failed=0
complain() {
  echo "layering: $*" >&2
  failed=1
}

# A tree without the files the rules name is not the source tree: a check of nothing passes.
for file in shell/win32/module_lock.h shell/win32/class_table.h platform/host.h; do
  [ -f "$file" ] || complain "$src has no $file: is it the source tree?"
done
[ "$failed" -eq 0 ] || exit 1

if grep -n '#include "shell/' shell/win32/module_lock.h shell/win32/module_lock.cpp |
  grep -v '"shell/win32/module_lock.h"'; then
  complain "the module lock includes other files of the shell"
fi

while IFS= read -r file; do
  case $file in
    shell/win32/class_table.cpp | shell/win32/exports.cpp | shell/win32/dll_main.cpp) ;;
    *) complain "$file includes the module's top (class_table.h)" ;;
  esac
done < <(grep -rlI '#include "shell/win32/class_table.h"' . | sed 's|^\./||')

while IFS= read -r file; do
  case $file in
    platform/host_services.cpp | platform/win32/* | platform/posix/*) ;;
    *) complain "$file includes the host's services one by one (platform/host.h)" ;;
  esac
done < <(grep -rlI '#include "platform/host.h"' . | sed 's|^\./||')

# allowed_accessors FILE: the host accessors FILE may name, "*" for any.
allowed_accessors() {
  case $1 in
    # The platform makes them; a program's top builds its bundle and hooks from them.
    platform/*) echo '*' ;;
    shell/win32/class_table.cpp | cli/main.cpp | dialog/gtk/main.cpp | dialog/win32/demo/*) echo '*' ;;
    # The command line's own host seam, and the accessors' declarations and definitions.
    cli/host.h | cli/host_win32.cpp) echo 'HostAbsolutePath HostInputProblem HostDesktopHooks HostNotifier' ;;
    cli/host_posix.cpp) echo 'HostAbsolutePath HostInputProblem HostDesktopHooks HostNotifier HostDesktopPlaces' ;;
    desktop/desktop_setup.h | desktop/desktop_setup_posix.cpp) echo 'HostDesktopPlaces' ;;
    dialog/win32/help_file.h | dialog/win32/help_file.cpp) echo 'HostHelpActions' ;;
    *) echo '' ;;
  esac
}

# Every name Host<Capital>... followed by '(' outside a comment, in every file of every folder.
while IFS=: read -r file line text; do
  file=${file#./}
  code=$(printf '%s\n' "$text" | sed -E 's#/\*.*\*/##g; s#(^|[[:space:]])//.*$##')
  if [[ $code =~ ^[[:space:]]*(\*|/\*) ]]; then continue; fi  # a line of a block comment
  allowed=" $(allowed_accessors "$file") "
  while IFS= read -r name; do
    name=${name%%[[:space:]]*}
    name=${name%(}
    if [ "$allowed" != " * " ] && [[ $allowed != *" $name "* ]]; then
      complain "$file:$line calls the host accessor $name() instead of using what it is handed"
    fi
  done < <(printf '%s\n' "$code" | grep -oE '\bHost[A-Z][A-Za-z0-9_]*[[:space:]]*\(' || true)
done < <(grep -rnIE '\bHost[A-Z][A-Za-z0-9_]*[[:space:]]*\(' .)

[ "$failed" -eq 0 ] && echo "layering: every rule holds"
exit "$failed"
