// UTF-8 and UTF-16 conversions: known forms, every ill-formed kind, cuts on character
// boundaries, and a round trip over the whole code space.
#include "platform/unicode.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace listcraft {
namespace {

std::string ToUtf8(const std::u16string& text, size_t capacity = 4096, size_t* consumed = nullptr) {
  std::vector<char> out(capacity + 1, '#');
  size_t n = Utf16ToUtf8(text.data(), text.size(), out.data(), capacity, consumed);
  EXPECT_LE(n, capacity);
  EXPECT_EQ(out[capacity], '#') << "written past the capacity";
  return std::string(out.data(), n);
}

std::u16string ToUtf16(const std::string& text, size_t capacity = 4096,
                       size_t* consumed = nullptr) {
  std::vector<char16_t> out(capacity + 1, u'#');
  size_t n = Utf8ToUtf16(text.data(), text.size(), out.data(), capacity, consumed);
  EXPECT_LE(n, capacity);
  EXPECT_EQ(out[capacity], u'#') << "written past the capacity";
  return std::u16string(out.data(), n);
}

struct FormCase {
  const char* label;
  std::u16string wide;
  std::string utf8;
};

TEST(Unicode, WellFormedTextConvertsBothWays) {
  const FormCase cases[] = {
      {"empty", u"", ""},
      {"ASCII", u"C:\\Docs\\a.txt", "C:\\Docs\\a.txt"},
      {"two bytes", u"caf\u00e9 \u00e9", "caf\xC3\xA9 \xC3\xA9"},
      {"three bytes", u"\u65e5\u672c", "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"Greek and Cyrillic", u"\u03a9\u041f", "\xCE\xA9\xD0\x9F"},
      {"a surrogate pair", u"\U0001F4C4 notes", "\xF0\x9F\x93\x84 notes"},
      {"the edges", u"\u007f\u0080\u07ff\u0800\uffff\U00010000\U0010FFFF",
       "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
      {"U+FFFD itself", u"\ufffd", "\xEF\xBF\xBD"},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.label);
    size_t consumed = 99;
    EXPECT_EQ(ToUtf8(c.wide, 4096, &consumed), c.utf8);
    EXPECT_EQ(consumed, c.wide.size());
    EXPECT_EQ(ToUtf16(c.utf8, 4096, &consumed), c.wide);
    EXPECT_EQ(consumed, c.utf8.size());
    EXPECT_EQ(Utf8Length(c.wide.data(), c.wide.size()), c.utf8.size());
    EXPECT_EQ(Utf16Length(c.utf8.data(), c.utf8.size()), c.wide.size());
  }
}

TEST(Unicode, UnpairedSurrogatesBecomeTheReplacementCharacter) {
  const FormCase cases[] = {
      {"a lone high surrogate",
       u"a\xD83D"
       u"b",
       "a\xEF\xBF\xBD"
       "b"},
      {"a lone low surrogate",
       u"a\xDC04"
       u"b",
       "a\xEF\xBF\xBD"
       "b"},
      {"a high one at the end", u"ab\xD83D", "ab\xEF\xBF\xBD"},
      {"two high ones, then a pair", u"\xD83D\xD83D\xDCC4", "\xEF\xBF\xBD\xF0\x9F\x93\x84"},
      {"reversed halves", u"\xDC04\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ToUtf8(c.wide), c.utf8);
    EXPECT_EQ(Utf8Length(c.wide.data(), c.wide.size()), c.utf8.size());
  }
}

struct IllFormedCase {
  const char* label;
  std::string utf8;
  std::u16string wide;
};

TEST(Unicode, EachMaximalIllFormedSubsequenceIsOneReplacementCharacter) {
  const IllFormedCase cases[] = {
      // The example of the Unicode standard's chapter 3 (U+FFFD substitution of maximal
      // subparts).
      {"the standard's example", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
       u"a\ufffd\ufffd\ufffdb\ufffdc\ufffd\ufffdd"},
      {"a stray continuation byte",
       "a\x80"
       "b",
       u"a\ufffdb"},
      {"C0 and C1 never start a character", "\xC0\xAF\xC1\xBF", u"\ufffd\ufffd\ufffd\ufffd"},
      {"an overlong three-byte form", "\xE0\x80\xAF", u"\ufffd\ufffd\ufffd"},
      {"an encoded surrogate", "\xED\xA0\x80", u"\ufffd\ufffd\ufffd"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},
      {"F5 and above", "\xF5\xFF", u"\ufffd\ufffd"},
      {"cut at the end", "ab\xE6\x97", u"ab\ufffd"},
      {"cut by ASCII",
       "\xF0\x9F\x93"
       "x",
       u"\ufffdx"},
  };
  for (const IllFormedCase& c : cases) {
    SCOPED_TRACE(c.label);
    size_t consumed = 0;
    EXPECT_EQ(ToUtf16(c.utf8, 4096, &consumed), c.wide);
    EXPECT_EQ(consumed, c.utf8.size());
    EXPECT_EQ(Utf16Length(c.utf8.data(), c.utf8.size()), c.wide.size());
  }
}

// The bytes of a UTF-16 LE file: each pair of bytes one unit, low byte first; a surrogate pair
// one character, an unpaired half (the last unit a high one too) U+FFFD, an odd last byte gone.
TEST(Unicode, Utf16LeBytesOfAFileReadAsUtf8) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"", ""},
      {std::string("A\0", 2), "A"},
      {std::string("A\0B", 3), "A"},
      {"\x92\x21", "\xe2\x86\x92"},                              // U+2192
      {std::string("\x3d\xd8\x00\xde", 4), "\xf0\x9f\x98\x80"},  // U+1F600
      {std::string("\x00\xdeX\0", 4), "\xef\xbf\xbdX"},          // a lone low half
      {std::string("X\0\x3d\xd8", 4), "X\xef\xbf\xbd"},          // a high half at the end
      {std::string("\x3d\xd8X\0", 4), "\xef\xbf\xbdX"},          // a high half before no low
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8FromUtf16Le(c.bytes.data(), c.bytes.size()), c.text)
        << testing::PrintToString(c.bytes);
  }
}

// And back: the mark, then each unit low byte first, a character past U+FFFF as its pair and
// a stray byte as U+FFFD.
TEST(Unicode, Utf8WrittenAsAUtf16LeFile) {
  EXPECT_EQ(Utf16LeFileFromUtf8("", 0), "\xFF\xFE");
  const std::string text = "A\xe2\x86\x92\xf0\x9f\x98\x80\xff";
  EXPECT_EQ(Utf16LeFileFromUtf8(text.data(), text.size()), std::string("\xFF\xFE"
                                                                       "A\0"
                                                                       "\x92\x21"
                                                                       "\x3d\xd8\x00\xde"
                                                                       "\xfd\xff",
                                                                       12));
}

TEST(Unicode, ConversionsStopBeforeACharacterThatDoesNotFit) {
  // "a" 1 byte, "é" 2, "日" 3, the pair 4.
  std::u16string wide = u"a\u00e9\u65e5\U0001F4C4";
  const size_t bytesAfter[] = {0, 1, 1, 3, 3, 3, 6, 6, 6, 6, 10};
  const size_t unitsAfter[] = {0, 1, 1, 2, 2, 2, 3, 3, 3, 3, 5};
  for (size_t capacity = 0; capacity <= 10; ++capacity) {
    SCOPED_TRACE(capacity);
    size_t consumed = 0;
    EXPECT_EQ(ToUtf8(wide, capacity, &consumed).size(), bytesAfter[capacity]);
    EXPECT_EQ(consumed, unitsAfter[capacity]);
  }
  std::string utf8 = ToUtf8(wide);
  size_t consumed = 0;
  EXPECT_EQ(ToUtf16(utf8, 4, &consumed), u"a\u00e9\u65e5");  // the pair needs two units
  EXPECT_EQ(consumed, 6u);
  EXPECT_EQ(ToUtf16(utf8, 5, &consumed), wide);
}

TEST(Unicode, PrefixesEndOnCharacterBoundaries) {
  std::string utf8 = "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x93\x84";  // a é 日 and a pair
  const size_t expected[] = {0, 1, 1, 3, 3, 3, 6, 6, 6, 6, 10, 10};
  for (size_t limit = 0; limit <= 11; ++limit) {
    SCOPED_TRACE(limit);
    EXPECT_EQ(Utf8Prefix(utf8.data(), utf8.size(), limit), expected[limit]);
  }
}

TEST(Unicode, NextStepsOverWholeCharactersAndStopsAtTheNul) {
  const char text[] = "a\xC3\xA9\xF0\x9F\x93\x84\x80\xE6\x97";  // a é pair stray cut
  const size_t steps[] = {1, 3, 7, 8, 10, 10};
  const char* p = text;
  for (size_t expected : steps) {
    p = NextUtf8Character(p);
    EXPECT_EQ(static_cast<size_t>(p - text), expected);
  }
}

TEST(Unicode, EveryScalarValueRoundTrips) {
  std::u16string wide;
  for (char32_t c = 1; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    if (c >= 0x10000) {
      wide += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      wide += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      wide += static_cast<char16_t>(c);
    }
  }
  size_t bytes = Utf8Length(wide.data(), wide.size());
  std::string utf8(bytes, '\0');
  size_t consumed = 0;
  ASSERT_EQ(Utf16ToUtf8(wide.data(), wide.size(), &utf8[0], bytes, &consumed), bytes);
  ASSERT_EQ(consumed, wide.size());
  std::u16string back(wide.size(), u'\0');
  ASSERT_EQ(Utf8ToUtf16(utf8.data(), utf8.size(), &back[0], back.size()), wide.size());
  EXPECT_TRUE(back == wide);
}

TEST(Unicode, RandomBytesAlwaysConvertWholeAndBackToWellFormedText) {
  std::mt19937 random(8);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(random() % 24, '\0');
    for (char& b : bytes)
      b = static_cast<char>(random() % 4 == 0 ? random() % 0x80 : 0x80 + random() % 0x80);
    size_t units = Utf16Length(bytes.data(), bytes.size());
    std::u16string wide(units, u'\0');
    size_t consumed = 0;
    ASSERT_EQ(Utf8ToUtf16(bytes.data(), bytes.size(), &wide[0], units, &consumed), units);
    ASSERT_EQ(consumed, bytes.size());
    // Well formed now: to UTF-8 and back gives the same units.
    std::string again(Utf8Length(wide.data(), wide.size()), '\0');
    Utf16ToUtf8(wide.data(), wide.size(), &again[0], again.size());
    std::u16string back(units, u'\0');
    ASSERT_EQ(Utf8ToUtf16(again.data(), again.size(), &back[0], units), units);
    ASSERT_TRUE(back == wide);
  }
}

}  // namespace
}  // namespace listcraft
