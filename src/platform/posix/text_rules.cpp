// POSIX text rules: the user's collation for the order, bytes for everything else.
#include "platform/host.h"
#include "platform/text_rules.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <ctime>
#include <string>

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

  bool ComparesBytes() override {
    const char* collation = std::setlocale(LC_COLLATE, nullptr);
    return collation && (std::strcmp(collation, "C") == 0 || std::strcmp(collation, "POSIX") == 0);
  }

  bool AppendSortKey(const char* text, std::string* key) override {
    // strxfrm's keys hold the weights of every level, separated by '\1', the first level (the
    // letters alone) first, which decides wherever it differs; a sort's keys are that level only,
    // a little longer than the text where the whole key is some seven times as long. Texts that
    // differ only in case, accents or punctuation then have equal keys, and Compare orders them.
    thread_local std::string whole;
    size_t room = 8 * std::strlen(text) + 16;
    for (;;) {
      whole.resize(room);
      errno = 0;
      size_t n = std::strxfrm(&whole[0], text, room);
      if (errno != 0) return false;  // a text the locale cannot weigh: no keys for this sort
      if (n < room) {
        const char* cut = static_cast<const char*>(std::memchr(whole.data(), '\1', n));
        key->append(whole.data(), cut ? static_cast<size_t>(cut - whole.data()) : n);
        key->push_back('\0');  // the keys lie one after the other
        return true;
      }
      room = n + 1;
    }
  }

  bool KeysJoinAfterSlash() override {
    // The first level of glibc's keys weighs the characters forward one element at a time, and
    // no locale's multi-character element (a contraction such as Czech "ch") holds a '/'.
    return true;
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

}  // namespace listcraft
