#include "platform/unicode.h"

#include <string>

namespace listcraft {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

size_t Utf8Size(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

void PutUtf8(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
  } else if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The character of the UTF-16 text at `text[i]` and the units it takes.
char32_t DecodeUtf16(const char16_t* text, size_t count, size_t i, size_t* units) {
  char32_t u = text[i];
  *units = 1;
  if (IsHighSurrogate(u)) {
    if (i + 1 < count && IsLowSurrogate(text[i + 1])) {
      *units = 2;
      return 0x10000 + ((u - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00);
    }
    return kReplacement;
  }
  return IsLowSurrogate(u) ? kReplacement : u;
}

// The character of the UTF-8 text at `text[i]` and the bytes it takes; U+FFFD for a maximal
// ill-formed subsequence (the lead byte and the continuation bytes that could still belong to
// a well-formed sequence).
char32_t DecodeUtf8(const unsigned char* text, size_t count, size_t i, size_t* bytes) {
  unsigned char lead = text[i];
  *bytes = 1;
  if (lead < 0x80) return lead;
  size_t need;
  char32_t c;
  unsigned char low = 0x80, high = 0xBF;  // the range of the first continuation byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // no overlong form
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return kReplacement;  // a continuation byte, C0, C1 or F5..FF
  }
  for (size_t k = 1; k <= need; ++k) {
    if (i + k >= count) return kReplacement;
    unsigned char next = text[i + k];
    if (next < low || next > high) return kReplacement;
    low = 0x80;
    high = 0xBF;
    c = (c << 6) | (next & 0x3F);
    *bytes = k + 1;
  }
  return c;
}

}  // namespace

size_t Utf16ToUtf8(const char16_t* text, size_t count, char* out, size_t capacity,
                   size_t* consumed) {
  size_t i = 0, n = 0;
  while (i < count) {
    size_t units;
    char32_t c = DecodeUtf16(text, count, i, &units);
    size_t size = Utf8Size(c);
    if (n + size > capacity) break;
    PutUtf8(c, out + n);
    n += size;
    i += units;
  }
  if (consumed) *consumed = i;
  return n;
}

size_t Utf8ToUtf16(const char* text, size_t count, char16_t* out, size_t capacity,
                   size_t* consumed) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
  size_t i = 0, n = 0;
  while (i < count) {
    size_t size;
    char32_t c = DecodeUtf8(bytes, count, i, &size);
    if (c >= 0x10000) {
      if (n + 2 > capacity) break;
      out[n++] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out[n++] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      if (n + 1 > capacity) break;
      out[n++] = static_cast<char16_t>(c);
    }
    i += size;
  }
  if (consumed) *consumed = i;
  return n;
}

size_t Utf16Length(const char* text, size_t count) {
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
  size_t i = 0, n = 0;
  while (i < count) {
    size_t size;
    n += DecodeUtf8(bytes, count, i, &size) >= 0x10000 ? 2 : 1;
    i += size;
  }
  return n;
}

size_t Utf8Length(const char16_t* text, size_t count) {
  size_t i = 0, n = 0;
  while (i < count) {
    size_t units;
    n += Utf8Size(DecodeUtf16(text, count, i, &units));
    i += units;
  }
  return n;
}

std::string Utf8FromUtf16Le(const char* bytes, size_t count) {
  std::u16string units(count / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  }
  std::string text(Utf8Length(units.data(), units.size()), '\0');
  text.resize(Utf16ToUtf8(units.data(), units.size(), &text[0], text.size()));
  return text;
}

std::string Utf16LeFileFromUtf8(const char* text, size_t count) {
  std::u16string units(count, u'\0');
  units.resize(Utf8ToUtf16(text, count, &units[0], units.size()));
  std::string bytes = "\xFF\xFE";
  bytes.reserve(2 + 2 * units.size());
  for (char16_t unit : units) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

size_t Utf8Prefix(const char* text, size_t count, size_t limit) {
  if (count <= limit) return count;
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
  size_t i = 0;
  while (i < count) {
    size_t size;
    DecodeUtf8(bytes, count, i, &size);
    if (i + size > limit) break;
    i += size;
  }
  return i;
}

const char* NextUtf8Character(const char* p) {
  if (!*p) return p;
  size_t count = 1;
  while (count < 4 && p[count]) ++count;  // never past the NUL
  size_t size;
  DecodeUtf8(reinterpret_cast<const unsigned char*>(p), count, 0, &size);
  return p + size;
}

}  // namespace listcraft
