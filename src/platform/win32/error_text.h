// The system's words for a Win32 error code.
#pragma once

#include <windows.h>

#include <string>

namespace listcraft {

/// The system's message for `error` in UTF-8, one line without its final full stop ("Access is
/// denied"); "error N" when the system has none.
std::string ErrorText(DWORD error);

}  // namespace listcraft
