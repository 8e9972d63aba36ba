#include "platform/text.h"

#include <cstring>

namespace listcraft {

size_t CopyBounded(char* out, size_t size, std::string_view text) {
  if (!out || size == 0) return 0;
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  if (n) std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return n;
}

size_t CopyBounded(char* out, size_t size, const char* text) {
  if (!out || size == 0) return 0;
  const size_t n = text ? strnlen(text, size - 1) : 0;
  return CopyBounded(out, size, std::string_view(text ? text : "", n));
}

int CompareAsciiNoCase(std::string_view a, std::string_view b) {
  const size_t common = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(ToAsciiLower(a[i]));
    const auto y = static_cast<unsigned char>(ToAsciiLower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareAsciiNoCase(a, b) == 0;
}

}  // namespace listcraft
