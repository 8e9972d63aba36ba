// Text rules for tests that must give the same answers on every platform: Windows-1252 letters,
// an optional double-byte lead range (to test multibyte-aware searches), byte compare, ANSI
// bytes read as Latin-1, and a time zone that is UTC plus a fixed offset.
#pragma once

#include "platform/text_rules.h"

namespace listcraft {

class FakeTextRules : public TextRules {
 public:
  /// Bytes from `first` to `last` (inclusive) start a two-byte character; none by default.
  void SetLeadBytes(unsigned char first, unsigned char last) {
    leadFirst_ = first;
    leadLast_ = last;
  }
  /// Minutes that local time is ahead of UTC.
  void SetTimeZoneOffset(int minutes) { offsetMinutes_ = minutes; }
  int compares = 0;

  bool IsLetter(char c) override;
  const char* Next(const char* p) override;
  int Compare(const char* a, const char* b) override;
  /// Windows-1252 read as Latin-1: every byte is the character of its value.
  size_t AnsiToWide(const char* text, size_t count, char16_t* out, size_t capacity) override;
  bool ToLocalTime(FileTime time, CivilTime* out) override;

 private:
  unsigned char leadFirst_ = 1;
  unsigned char leadLast_ = 0;
  int offsetMinutes_ = 0;
};

}  // namespace listcraft
