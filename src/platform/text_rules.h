// The user's text rules: letters, multibyte steps, the locale's compare, the ANSI code page, and
// the time zone in which the user reads a time.
#pragma once

#include <cstddef>

#include "platform/os_types.h"

namespace listcraft {

class TextRules {
 public:
  virtual ~TextRules() = default;

  /// Whether `c` is a letter under the user's language settings (IsCharAlphaA).
  virtual bool IsLetter(char c) = 0;

  /// The start of the character after the one at `p`; `p` itself when it points at the NUL.
  /// A double-byte character is stepped over whole (CharNextA).
  virtual const char* Next(const char* p) = 0;

  /// The locale's three-way, case-sensitive comparison (lstrcmpA): <0, 0 or >0.
  virtual int Compare(const char* a, const char* b) = 0;

  /// The order of two full paths, always of the same sign as Compare(a, b). Rules whose compare
  /// is known to weigh a shared leading folder alike on both sides may leave it out, which a sort
  /// of one folder's names gains much from.
  virtual int ComparePaths(const char* a, const char* b) { return Compare(a, b); }

  /// Converts `count` bytes of text in the ANSI code page to UTF-16 into `out` (room for
  /// `capacity` units, no NUL written; `count` units always suffice). Returns the units written.
  virtual size_t AnsiToWide(const char* text, size_t count, char16_t* out, size_t capacity) = 0;

  /// The moment `time` (UTC) in the user's time zone, with the daylight-saving rule of that date.
  /// False, `out` untouched, for a time the platform cannot convert.
  virtual bool ToLocalTime(FileTime time, CivilTime* out) = 0;
};

}  // namespace listcraft
