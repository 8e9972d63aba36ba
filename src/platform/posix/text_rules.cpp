// POSIX text rules: the user's collation for the order, bytes for everything else.
#include "platform/host.h"
#include "platform/text_rules.h"

#include <cstring>
#include <ctime>

namespace listcraft {
namespace {

class PosixTextRules : public TextRules {
 public:
  bool IsLetter(char c) override {
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
  }

  const char* Next(const char* p) override { return *p ? p + 1 : p; }

  int Compare(const char* a, const char* b) override {
    // A locale may weigh two different texts alike (private-use characters in most of glibc's
    // locales); the bytes then decide, so that only equal texts compare equal.
    int r = std::strcoll(a, b);
    if (r == 0) r = std::strcmp(a, b);  // strcmp compares as unsigned char
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
  }

  size_t WideToAnsi(const char16_t* text, size_t count, char* out, size_t capacity) override {
    size_t n = 0;
    for (size_t i = 0; i < count && n < capacity; ++i) {
      char16_t c = text[i];
      // A surrogate pair is one character and becomes one '?'.
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 &&
          text[i + 1] <= 0xDFFF) {
        ++i;
      }
      out[n++] = c < 0x80 ? static_cast<char>(c) : '?';
    }
    return n;
  }

  // A POSIX name is a string of bytes; in a UTF-8 locale, which is what desktops run, they are
  // the UTF-8 form already.
  size_t AnsiToUtf8(const char* text, char* out, size_t capacity) override {
    size_t n = std::strlen(text);
    if (n > capacity) return 0;
    std::memcpy(out, text, n);
    return n;
  }

  bool ToLocalTime(FileTime time, CivilTime* out) override {
    constexpr int64_t kTicksPerSecond = 10000000;
    constexpr int64_t kUnixEpochSeconds = 11644473600;  // 1601-01-01 to 1970-01-01
    uint64_t ticks = (uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
    std::time_t seconds =
        static_cast<std::time_t>(static_cast<int64_t>(ticks / kTicksPerSecond) - kUnixEpochSeconds);
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return false;
    if (local.tm_year + 1900 < 1 || local.tm_year + 1900 > 65535) return false;
    *out = CivilTime{
        static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
        static_cast<uint16_t>(local.tm_mday),        static_cast<uint16_t>(local.tm_hour),
        static_cast<uint16_t>(local.tm_min),         static_cast<uint16_t>(local.tm_sec)};
    return true;
  }
};

}  // namespace

TextRules& HostTextRules() {
  static PosixTextRules instance;
  return instance;
}

}  // namespace listcraft
