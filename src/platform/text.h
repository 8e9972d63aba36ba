// Small text helpers on byte strings: a bounded copy into a fixed buffer and comparisons that
// fold only the ASCII letters. They never look at the user's locale, so a name matches the same
// way on every platform and in every language setting.
#pragma once

#include <cstddef>
#include <string_view>

namespace listcraft {

/// Copies `text` into `out` (room for `size` bytes), cut to `size` - 1 bytes, and ends it with
/// a NUL. Returns the bytes copied, the NUL not counted. With `size` 0 or no `out` nothing is
/// written and 0 is returned.
size_t CopyBounded(char* out, size_t size, std::string_view text);

/// The same for a NUL-terminated `text`; null counts as empty. Reads no further than the
/// `size` - 1 bytes it may copy, so `text` need not end within a longer buffer.
size_t CopyBounded(char* out, size_t size, const char* text);

/// `c` with 'A'..'Z' turned into 'a'..'z'; every other byte as it is.
char ToAsciiLower(char c);

/// Three-way comparison of the bytes (as unsigned) with ASCII letters folded to lower case;
/// a text that is the start of the other sorts first. Returns -1, 0 or 1.
int CompareAsciiNoCase(std::string_view a, std::string_view b);

/// Whether `a` and `b` are the same text but for the case of ASCII letters.
bool EqualsAsciiNoCase(std::string_view a, std::string_view b);

}  // namespace listcraft
