// Small text helpers on byte strings, the one home of each: a bounded copy into a fixed buffer,
// the white-space and separator tests, hex digits, and comparisons that fold only the ASCII
// letters. They never look at the user's locale, so a name matches the same way on every
// platform and in every language setting.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/path_style.h"

namespace listcraft {

/// Whether `c` is white space as the C locale has it: ' ', '\t', '\n', '\v', '\f', '\r'.
constexpr bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

/// Whether `c` is a blank, ' ' or '\t': what an INI line has around its names and values.
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

/// Whether `c` separates the parts of a path in `style`: '/' in both, '\' too on Windows.
constexpr bool IsPathSeparator(PathStyle style, char c) {
  return c == '/' || (style == PathStyle::kWindows && c == '\\');
}

/// The hex digits, upper case, by value.
constexpr char kHexDigits[] = "0123456789ABCDEF";

/// The value of the hex digit `c` in either case, or -1 when `c` is none.
constexpr int HexDigitValue(char c) {
  return c >= '0' && c <= '9'   ? c - '0'
         : c >= 'A' && c <= 'F' ? c - 'A' + 10
         : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                : -1;
}

/// Copies `text` into `out` (room for `size` bytes), cut to `size` - 1 bytes, and ends it with
/// a NUL. Returns the bytes copied, the NUL not counted. With `size` 0 or no `out` nothing is
/// written and 0 is returned.
size_t CopyBounded(char* out, size_t size, std::string_view text);

/// The same for a NUL-terminated `text`; null counts as empty. Reads no further than the
/// `size` - 1 bytes it may copy, so `text` need not end within a longer buffer.
size_t CopyBounded(char* out, size_t size, const char* text);

/// `c` with 'A'..'Z' turned into 'a'..'z'; every other byte as it is.
constexpr char ToAsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// Three-way comparison of the bytes (as unsigned) with ASCII letters folded to lower case;
/// a text that is the start of the other sorts first. Returns -1, 0 or 1.
int CompareAsciiNoCase(std::string_view a, std::string_view b);

/// Whether `a` and `b` are the same text but for the case of ASCII letters.
bool EqualsAsciiNoCase(std::string_view a, std::string_view b);

}  // namespace listcraft
