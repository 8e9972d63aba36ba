#!/usr/bin/env bash
# The layering check of the build (cmake/layering.sh) itself: it passes on the tree as it is and
# fails, naming the file, where a rule is broken in a copy of it: a host accessor named in a
# portable subsystem, in the command line's core, in the dialog's windows, in a file that may
# name another accessor only, and the host's services or the module's top included where they
# must not be. A comment that names an accessor breaks nothing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
check=$root/cmake/layering.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run TREE: the check on TREE; its status in $rc, what it said in $work/said.
run() {
  rc=0
  bash "$check" "$1" >"$work/said" 2>&1 || rc=$?
}

run "$root/src"
[ "$rc" -eq 0 ] || fail "the tree as it is breaks a rule: $(cat "$work/said")"
grep -q 'every rule holds' "$work/said" || fail "a passing check does not say so"

# FILE|LINE: LINE appended to FILE of a fresh copy of the tree must make the check fail naming
# FILE.
broken=(
  'engine/copy.cpp|const Services bundle = HostUtf8Services(nullptr);'
  'cli/command.cpp|static Services s = listcraft::HostUtf8Services(nullptr);'
  'dialog/win32/pattern_dialog.cpp|void Reach() { Services s = HostUtf8Services(nullptr); }'
  'dialog/win32/help_file.cpp|Services Extra() { return HostUtf8Services (nullptr); }'
  'settings/settings_file.cpp|static auto& p = HostProfile();'
  'shell/win32/dispatch.cpp|void Put() { HostClipboard().Put(""); }'
  'desktop/uca_xml.cpp|bool Places(DesktopPlaces* p) { return HostDesktopPlaces(p); }'
  'dialog/pattern_rules.cpp|/* the bundle */ Services s = HostUtf8Services(nullptr);'
  'dialog/win32/pattern_dialog.cpp|#include "platform/host.h"'
  'cli/command.cpp|#include "shell/win32/class_table.h"'
  'shell/win32/module_lock.cpp|#include "shell/win32/dispatch.h"'
)
for entry in "${broken[@]}"; do
  file=${entry%%|*}
  line=${entry#*|}
  rm -rf "$work/src"
  cp -r "$root/src" "$work/src"
  [ -f "$work/src/$file" ] || { fail "the tree has no $file to break"; continue; }
  printf '%s\n' "$line" >>"$work/src/$file"
  run "$work/src"
  if [ "$rc" -ne 1 ]; then
    fail "$file with '$line': status $rc, not 1"
  elif ! grep -q "$file" "$work/said"; then
    fail "$file with '$line': the complaint does not name the file: $(cat "$work/said")"
  fi
done

# Comments name accessors freely; a line of a block comment and a trailing comment too.
rm -rf "$work/src"
cp -r "$root/src" "$work/src"
printf '%s\n' '// HostUtf8Services(nullptr) is the top'"'"'s' '/* HostServices(nullptr)' \
  ' * HostClipboard() */' 'int x;  // not HostProfile()' >>"$work/src/engine/copy.cpp"
run "$work/src"
[ "$rc" -eq 0 ] || fail "an accessor named in a comment breaks the check: $(cat "$work/said")"

# A folder that is not the source tree is refused, not passed for want of files to look at.
mkdir -p "$work/empty"
run "$work/empty"
[ "$rc" -eq 1 ] || fail "an empty folder: status $rc, not 1"

[ "$failures" -eq 0 ] && echo "pass"
exit "$((failures > 0))"
