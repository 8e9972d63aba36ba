#include "platform/text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace listcraft {
namespace {

constexpr char kUntouched = '#';

struct CopyCase {
  const char* label;
  const char* text;  ///< null stands for a null text
  size_t size;
  size_t returned;
  const char* written;  ///< what `out` holds afterwards, up to its NUL; null: nothing written
};

const CopyCase kCopyCases[] = {
    {"room for nothing", "abc", 0, 0, nullptr},
    {"room for the NUL only", "abc", 1, 0, ""},
    {"one short", "abc", 3, 2, "ab"},
    {"exact fit", "abc", 4, 3, "abc"},
    {"room to spare", "abc", 10, 3, "abc"},
    {"empty text", "", 5, 0, ""},
    {"null text", nullptr, 5, 0, ""},
    {"null text, room for the NUL only", nullptr, 1, 0, ""},
};

// Runs one copy into a buffer with guard bytes on both sides, so that a write before `out` or
// past `size` shows.
template <typename Text>
void CheckCopy(const CopyCase& c, Text text) {
  char buffer[32];
  std::memset(buffer, kUntouched, sizeof buffer);
  char* out = buffer + 8;
  EXPECT_EQ(CopyBounded(out, c.size, text), c.returned);
  for (char* p = buffer; p < out; ++p) EXPECT_EQ(*p, kUntouched) << "before out";
  for (char* p = out + c.size; p < buffer + sizeof buffer; ++p) {
    EXPECT_EQ(*p, kUntouched) << "past size, at " << (p - out);
  }
  if (c.written) {
    EXPECT_STREQ(out, c.written);
  } else {
    EXPECT_EQ(out[0], kUntouched);
  }
}

TEST(CopyBounded, NulTerminatedText) {
  for (const CopyCase& c : kCopyCases) {
    SCOPED_TRACE(c.label);
    CheckCopy(c, c.text);
  }
}

TEST(CopyBounded, TextWithItsLength) {
  for (const CopyCase& c : kCopyCases) {
    if (!c.text) continue;
    SCOPED_TRACE(c.label);
    CheckCopy(c, std::string_view(c.text));
  }
}

TEST(CopyBounded, TakesTheLengthGivenAndNotTheNul) {
  char out[8];
  EXPECT_EQ(CopyBounded(out, sizeof out, std::string_view("abcdef", 2)), 2u);
  EXPECT_STREQ(out, "ab");
  // A length that runs past a NUL copies the NUL as a byte; the text ends at the first one.
  EXPECT_EQ(CopyBounded(out, sizeof out, std::string_view("a\0b", 3)), 3u);
  EXPECT_EQ(std::string(out, 4), std::string("a\0b\0", 4));
}

TEST(CopyBounded, NoOutWritesNothing) {
  EXPECT_EQ(CopyBounded(nullptr, 10, "abc"), 0u);
  EXPECT_EQ(CopyBounded(nullptr, 10, std::string_view("abc")), 0u);
}

TEST(CopyBounded, ReadsNoFurtherThanItMayCopy) {
  // Five bytes without a NUL, in a block of exactly that size: reading a sixth byte is a fault
  // that the address sanitizer reports.
  std::unique_ptr<char[]> unterminated(new char[5]);
  std::memcpy(unterminated.get(), "abcde", 5);
  char out[4];
  EXPECT_EQ(CopyBounded(out, sizeof out, static_cast<const char*>(unterminated.get())), 3u);
  EXPECT_STREQ(out, "abc");
  char whole[6];
  EXPECT_EQ(CopyBounded(whole, sizeof whole, static_cast<const char*>(unterminated.get())), 5u);
  EXPECT_STREQ(whole, "abcde");
}

TEST(ToAsciiLower, FoldsOnlyTheAsciiCapitals) {
  const struct {
    char in, out;
  } kCases[] = {{'A', 'a'}, {'M', 'm'}, {'Z', 'z'},       {'@', '@'},       {'[', '['},  {'a', 'a'},
                {'z', 'z'}, {'0', '0'}, {'\xC4', '\xC4'}, {'\xE4', '\xE4'}, {'\0', '\0'}};
  for (const auto& c : kCases) {
    EXPECT_EQ(ToAsciiLower(c.in), c.out) << "byte " << static_cast<int>(c.in);
  }
}

// The character tests over every byte, against the C library in the "C" locale (which the
// tests run in) and the bytes they name.
TEST(CharacterTests, EveryByte) {
  for (int i = 0; i < 256; ++i) {
    const char c = static_cast<char>(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(IsAsciiSpace(c), i != 0 && std::strchr(" \t\n\v\f\r", c) != nullptr);
    EXPECT_EQ(IsAsciiSpace(c), std::isspace(i) != 0);
    EXPECT_EQ(IsBlank(c), c == ' ' || c == '\t');
    EXPECT_EQ(IsPathSeparator(PathStyle::kPosix, c), c == '/');
    EXPECT_EQ(IsPathSeparator(PathStyle::kWindows, c), c == '/' || c == '\\');
    const char digit[2] = {c, '\0'};
    char* end = nullptr;
    const long value = std::strtol(digit, &end, 16);
    const bool isHex = std::isxdigit(i) != 0;
    EXPECT_EQ(HexDigitValue(c), isHex ? static_cast<int>(value) : -1);
    if (isHex) {
      EXPECT_EQ(kHexDigits[HexDigitValue(c)], static_cast<char>(std::toupper(i)));
    }
    EXPECT_EQ(ToAsciiLower(c), i < 128 ? static_cast<char>(std::tolower(i)) : c);
  }
  EXPECT_EQ(std::strlen(kHexDigits), 16u);
}

struct CompareCase {
  std::string_view a, b;
  int expected;
};

const CompareCase kCompareCases[] = {
    {"abc", "abc", 0},
    {"abc", "ABC", 0},
    {"Pattern1", "pATTERN1", 0},
    {"", "", 0},
    {"a", "b", -1},
    {"B", "a", 1},      // folded: 'b' after 'a', though 'B' is before 'a' as a
                        // byte
    {"Z", "[", 1},      // folded: 'z' after '[', though 'Z' is before '[' as a byte
    {"_", "a", -1},     // '_' stays between the capitals and the small letters
    {"ab", "abc", -1},  // the start of a text sorts first
    {"", "a", -1},
    {"\x80", "a", 1},      // bytes compare as unsigned
    {"\xC4", "\xE4", -1},  // letters outside ASCII are not folded
    {"x\xC4y", "X\xC4Y", 0},
};

TEST(CompareAsciiNoCase, Cases) {
  for (const CompareCase& c : kCompareCases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + std::string(c.b));
    EXPECT_EQ(CompareAsciiNoCase(c.a, c.b), c.expected);
    EXPECT_EQ(CompareAsciiNoCase(c.b, c.a), -c.expected);
    EXPECT_EQ(EqualsAsciiNoCase(c.a, c.b), c.expected == 0);
    EXPECT_EQ(EqualsAsciiNoCase(c.b, c.a), c.expected == 0);
  }
}

TEST(CompareAsciiNoCase, LengthsCountAndNotANul) {
  EXPECT_EQ(CompareAsciiNoCase(std::string_view("ab", 1), "A"), 0);
  EXPECT_FALSE(EqualsAsciiNoCase(std::string_view("a\0", 2), "a"));
}

}  // namespace
}  // namespace listcraft
