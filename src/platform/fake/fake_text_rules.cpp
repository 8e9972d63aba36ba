#include "platform/fake/fake_text_rules.h"

#include <cstring>

namespace listcraft {

bool FakeTextRules::IsLetter(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) return true;
  // Windows-1252: the accented letters, less the multiplication and division signs.
  return u >= 0xC0 && u != 0xD7 && u != 0xF7;
}

const char* FakeTextRules::Next(const char* p) {
  if (!*p) return p;
  unsigned char u = static_cast<unsigned char>(*p);
  if (u >= leadFirst_ && u <= leadLast_ && p[1]) return p + 2;
  return p + 1;
}

int FakeTextRules::Compare(const char* a, const char* b) {
  ++compares;
  int r = std::strcmp(a, b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

size_t FakeTextRules::WideToAnsi(const char16_t* text, size_t count, char* out, size_t capacity) {
  size_t n = 0;
  for (size_t i = 0; i < count && n < capacity; ++i) {
    char16_t c = text[i];
    out[n++] = c < 0x100 ? static_cast<char>(c) : '?';
  }
  return n;
}

}  // namespace listcraft
