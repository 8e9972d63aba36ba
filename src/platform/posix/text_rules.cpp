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

  size_t AnsiToWide(const char* text, size_t count, char16_t* out, size_t capacity) override {
    size_t n = 0;
    for (; n < count && n < capacity; ++n) {
      unsigned char c = static_cast<unsigned char>(text[n]);
      out[n] = c < 0x80 ? c : u'\ufffd';
    }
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

TextRules& HostUtf8TextRules() { return HostTextRules(); }

}  // namespace listcraft
