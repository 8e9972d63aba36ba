#include "platform/fake/fake_text_rules.h"

#include <cstdint>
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

size_t FakeTextRules::AnsiToWide(const char* text, size_t count, char16_t* out, size_t capacity) {
  size_t n = 0;
  for (; n < count && n < capacity; ++n) out[n] = static_cast<unsigned char>(text[n]);
  return n;
}

bool FakeTextRules::ToLocalTime(FileTime time, CivilTime* out) {
  uint64_t ticks = (uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
  int64_t seconds = static_cast<int64_t>(ticks / 10000000) + int64_t{offsetMinutes_} * 60;
  if (seconds < 0) return false;
  int64_t days = seconds / 86400;
  int64_t rest = seconds % 86400;
  // Days since 1601-01-01 to a civil date: 1601 starts a 400-year cycle of the Gregorian calendar.
  int64_t cycles = days / 146097;
  int64_t d = days % 146097;
  int64_t centuries = d / 36524 - d / 146096;
  d -= centuries * 36524;
  int64_t quads = d / 1461;
  d -= quads * 1461;
  int64_t years = d / 365 - d / 1460;
  d -= years * 365;
  int64_t year = 1601 + cycles * 400 + centuries * 100 + quads * 4 + years;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  static const int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int month = 0;
  while (d >= kMonthDays[month] + (month == 1 && leap ? 1 : 0)) {
    d -= kMonthDays[month] + (month == 1 && leap ? 1 : 0);
    ++month;
  }
  *out = CivilTime{static_cast<uint16_t>(year),           static_cast<uint16_t>(month + 1),
                   static_cast<uint16_t>(d + 1),          static_cast<uint16_t>(rest / 3600),
                   static_cast<uint16_t>(rest / 60 % 60), static_cast<uint16_t>(rest % 60)};
  return true;
}

}  // namespace listcraft
