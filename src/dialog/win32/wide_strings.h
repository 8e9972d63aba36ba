// The dialog's windows take and give wide text; its rules and the settings store work on UTF-8.
// This reads a window's text across, whole characters only and without throwing (the
// conversions themselves are platform/win32/wide_text.h's).
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>
#include <new>

#include "platform/win32/wide_text.h"

namespace listcraft {

/// The text of `window` in UTF-8 into `out` (`size` bytes, at least 1), at most `size` - 1
/// bytes, cut on a character boundary. Returns the bytes written.
inline size_t WindowTextUtf8(HWND window, char* out, size_t size) {
  if (!out || size == 0) return 0;
  out[0] = '\0';
  // No more units than bytes are kept.
  std::unique_ptr<wchar_t[]> wide(new (std::nothrow) wchar_t[size]);
  if (!wide) return 0;
  const int units = GetWindowTextW(window, wide.get(), static_cast<int>(size));
  return units > 0 ? WideToUtf8(wide.get(), static_cast<size_t>(units), out, size) : 0;
}

}  // namespace listcraft
