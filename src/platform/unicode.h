// Conversions between UTF-8, the text the engine works on, and UTF-16, the text of the Windows
// wide calls and of wide drop blocks. Bounded, allocation-free and total: every input converts,
// text that is not well formed becoming U+FFFD, so nothing can be cut short or read past (the
// one that allocates, for whole files, says so).
#pragma once

#include <cstddef>
#include <string>

namespace listcraft {

/// Converts UTF-16 units to UTF-8. Writes whole characters only, as many of `count` units as
/// fit into `capacity` bytes of `out` (no NUL is written), and returns the bytes written;
/// `*consumed` (when given) is the number of units taken. An unpaired surrogate becomes U+FFFD
/// (3 bytes); a pair whose second half lies past `count` is unpaired.
size_t Utf16ToUtf8(const char16_t* text, size_t count, char* out, size_t capacity,
                   size_t* consumed = nullptr);

/// Converts UTF-8 bytes to UTF-16. Writes whole characters only (a pair or nothing), as many of
/// `count` bytes as fit into `capacity` units of `out` (no NUL), and returns the units written;
/// `*consumed` (when given) is the number of bytes taken. Each maximal ill-formed subsequence
/// (a stray continuation byte, a cut, overlong or surrogate form, a value past U+10FFFF)
/// becomes one U+FFFD.
size_t Utf8ToUtf16(const char* text, size_t count, char16_t* out, size_t capacity,
                   size_t* consumed = nullptr);

/// The number of UTF-16 units of the UTF-8 text of `count` bytes (as Utf8ToUtf16 converts it).
size_t Utf16Length(const char* text, size_t count);

/// The number of bytes of UTF-8 that `count` UTF-16 units convert to (as Utf16ToUtf8 does).
size_t Utf8Length(const char16_t* text, size_t count);

/// The text of `count` bytes of UTF-16 LE (a file's, after its byte-order mark) in UTF-8, as a
/// string of its own; an unpaired surrogate becomes U+FFFD and an odd last byte is dropped.
std::string Utf8FromUtf16Le(const char* bytes, size_t count);

/// The bytes of a UTF-16 LE file holding the `count` bytes of UTF-8 at `text`: its byte-order
/// mark, then each unit low byte first (ill-formed UTF-8 as Utf8ToUtf16 converts it).
std::string Utf16LeFileFromUtf8(const char* text, size_t count);

/// The longest start of the `count` bytes of UTF-8 at `text` that ends on a character boundary
/// and has at most `limit` bytes. A cut never leaves half a character behind.
size_t Utf8Prefix(const char* text, size_t count, size_t limit);

/// The start of the character after the one at `p` in NUL-terminated UTF-8 (an ill-formed
/// subsequence counts as one character, as the conversions take it); `p` itself at the NUL.
const char* NextUtf8Character(const char* p);

}  // namespace listcraft
