// The module's state set up in the test program itself (its resources are linked in), with the
// settings file in a scratch folder of its own, so that no test touches the user's files.
#pragma once

#include <windows.h>

#include <string>

namespace listcraft {

/// The scratch settings file, "<temp>\listcraft-shell-tests-<pid>\Lstcraft.ini" (not created).
const std::string& TestSettingsPath();

/// Writes `text` as the whole settings file; an empty text deletes it.
void WriteTestSettings(const std::string& text);

/// The module lock count as it is now.
LONG LockCount();

/// Waits (pumping nothing) until the lock count is `count` or 10 s passed; the count then.
LONG WaitForLockCount(LONG count);

}  // namespace listcraft
