// Text rules for tests that must give the same answers on every platform: Windows-1252 letters,
// an optional double-byte lead range (to test multibyte-aware searches), and byte compare.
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
  int compares = 0;

  bool IsLetter(char c) override;
  const char* Next(const char* p) override;
  int Compare(const char* a, const char* b) override;
  size_t WideToAnsi(const char16_t* text, size_t count, char* out, size_t capacity) override;

 private:
  unsigned char leadFirst_ = 1;
  unsigned char leadLast_ = 0;
};

}  // namespace listcraft
