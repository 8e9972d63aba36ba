// The host's text rules: the wide form of ANSI text and the local time of a file time.
#include "platform/services.h"
#include "platform/text_rules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace listcraft {
namespace {

// 2026-12-22 05:20:54 UTC, in ticks since 1601.
constexpr uint64_t kTicks = 134423904540000000ull;
constexpr FileTime kTime{static_cast<uint32_t>(kTicks), static_cast<uint32_t>(kTicks >> 32)};

std::u16string Wide(const char* text) {
  char16_t out[64];
  size_t n = HostServices(nullptr).text.AnsiToWide(text, std::strlen(text), out, 64);
  return std::u16string(out, n);
}

TEST(HostTextRules, AsciiKeepsEveryCharacterInTheWideForm) {
  EXPECT_EQ(Wide("C:\\Docs\\a b.txt"), u"C:\\Docs\\a b.txt");
  EXPECT_EQ(Wide("abc"), u"abc");
  EXPECT_EQ(Wide(""), u"");
}

TEST(HostTextRules, LocalTimeIsWithinADayOfUniversalTime) {
  CivilTime local{};
  ASSERT_TRUE(HostServices(nullptr).text.ToLocalTime(kTime, &local));
  EXPECT_EQ(local.year, 2026);
  EXPECT_EQ(local.month, 12);
  EXPECT_TRUE(local.day >= 21 && local.day <= 23) << local.day;
  EXPECT_EQ(local.minute % 15, 5u) << "time zones move by quarter hours";
  EXPECT_EQ(local.second, 54);
}

#ifndef _WIN32
// POSIX reads the zone from TZ; the names' bytes are already UTF-8.
class PosixZone : public ::testing::Test {
 protected:
  ~PosixZone() override {
    if (saved_) {
      setenv("TZ", saved_value_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  void Use(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }
  const char* saved_env_ = std::getenv("TZ");
  bool saved_ = saved_env_ != nullptr;
  std::string saved_value_ = saved_env_ ? saved_env_ : "";
};

TEST_F(PosixZone, LocalTimeFollowsTheZoneAndItsDaylightRule) {
  struct Case {
    const char* zone;
    uint64_t ticks;
    CivilTime local;
  } const cases[] = {
      {"UTC0", kTicks, {2026, 12, 22, 5, 20, 54}},
      {"<+0130>-1:30", kTicks, {2026, 12, 22, 6, 50, 54}},
      {"<-06>6", kTicks, {2026, 12, 21, 23, 20, 54}},
      // Central Europe, summer and winter: 2026-07-01 12:00:00 UTC is 14:00 there.
      {"CET-1CEST,M3.5.0,M10.5.0/3", 134273808000000000ull, {2026, 7, 1, 14, 0, 0}},
      {"CET-1CEST,M3.5.0,M10.5.0/3", kTicks, {2026, 12, 22, 6, 20, 54}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    Use(c.zone);
    CivilTime got{};
    FileTime time{static_cast<uint32_t>(c.ticks), static_cast<uint32_t>(c.ticks >> 32)};
    ASSERT_TRUE(HostServices(nullptr).text.ToLocalTime(time, &got));
    EXPECT_EQ(got.year, c.local.year);
    EXPECT_EQ(got.month, c.local.month);
    EXPECT_EQ(got.day, c.local.day);
    EXPECT_EQ(got.hour, c.local.hour);
    EXPECT_EQ(got.minute, c.local.minute);
    EXPECT_EQ(got.second, c.local.second);
  }
}

// The ANSI code page of POSIX is ASCII: a byte beyond it stands for no character.
TEST(HostTextRules, PosixAnsiBeyondAsciiIsTheReplacementCharacter) {
  EXPECT_EQ(Wide("/caf\xC3\xA9/\xFF"), u"/caf\uFFFD\uFFFD/\uFFFD");
}
#endif

}  // namespace
}  // namespace listcraft
