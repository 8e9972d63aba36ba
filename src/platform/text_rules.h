// The user's text rules: letters, multibyte steps, the locale's compare, the ANSI code page, and
// the time zone in which the user reads a time.
#pragma once

#include <cstddef>
#include <string>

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

  /// Whether Compare is the order of the bytes as unsigned (strcmp) and nothing else: a sort of
  /// many texts may then compare them as they are.
  virtual bool ComparesBytes() { return false; }

  /// A collation key of `text`, for a sort of many texts that makes one per text and compares
  /// bytes instead of calling Compare again and again: appends to `key` the key and a NUL and
  /// returns true. Compared as unsigned bytes (strcmp), two different keys order their texts as
  /// Compare does; equal keys say nothing (texts that differ only in case, accents or
  /// punctuation may have them), and Compare decides. False, `key` untouched, when these rules
  /// have no keys.
  virtual bool AppendSortKey(const char* text, std::string* key) {
    (void)text;
    (void)key;
    return false;
  }

  /// Whether the key of a text (AppendSortKey, without its NUL) is always the key of its part up
  /// to and with a '/' followed by the key of the rest, so that a sort of many paths may make the
  /// key of each folder once for all its names.
  virtual bool KeysJoinAfterSlash() { return false; }

  /// Converts `count` bytes of text in the ANSI code page to UTF-16 into `out` (room for
  /// `capacity` units, no NUL written; `count` units always suffice). Returns the units written.
  virtual size_t AnsiToWide(const char* text, size_t count, char16_t* out, size_t capacity) = 0;

  /// The moment `time` (UTC) in the user's time zone, with the daylight-saving rule of that date.
  /// False, `out` untouched, for a time the platform cannot convert.
  virtual bool ToLocalTime(FileTime time, CivilTime* out) = 0;
};

}  // namespace listcraft
