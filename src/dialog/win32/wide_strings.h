// The dialog's windows take and give wide text; its rules and the settings store work on UTF-8.
// These carry a text across, whole characters only and without throwing.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cwchar>
#include <memory>
#include <new>

#include "platform/win32/wide_text.h"

namespace listcraft {

/// The UTF-8 form of the NUL-terminated wide `text`, in a block of its own; null for a null text
/// or when memory ran out.
inline std::unique_ptr<char[]> Utf8FromWide(const wchar_t* text) {
  if (!text) return nullptr;
  const size_t units = std::wcslen(text);
  const size_t size = Utf8Length(reinterpret_cast<const char16_t*>(text), units) + 1;
  std::unique_ptr<char[]> out(new (std::nothrow) char[size]);
  if (out) WideToUtf8(text, units, out.get(), size);
  return out;
}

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
