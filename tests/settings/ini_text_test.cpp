// The INI text rules shared by the POSIX profile layer and the fakes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/ini_text.h"
#include "platform/os_types.h"

namespace listcraft {
namespace {

std::string List(const char* buffer, size_t used) { return std::string(buffer, used + 1); }

const char kHandWritten[] =
    "; a comment at the top\n"
    "[general]\n"
    "  LastUsed  =  spaced value  \n"
    "noequals\n"
    "Quoted=\"in quotes\"\n"
    "Half=\"open\n"
    "; a comment in a section\n"
    "\n"
    "[Patterns]\r\n"
    "a=b=c\r\n"
    "=x\r\n"
    "b=\r\n"
    "plain\r\n"
    "[Other]\n"
    "k=v";

TEST(IniText, GetStringFindsKeysWithoutRegardToCaseAndTrimsThem) {
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"General", "lastused", "spaced value"},  // section and key case, white space trimmed
      {"GENERAL", "Quoted", "in quotes"},       // matching quotes are not part of the value
      {"General", "Half", "\"open"},            // a lone quote is
      {"General", "noequals", "fallback"},      // a line without '=' holds no value
      {"General", "missing", "fallback"},
      {"Missing", "LastUsed", "fallback"},
      {"Patterns", "a", "b=c"},
      {"Patterns", "b", ""},  // present and empty is not missing
      {"Other", "k", "v"},    // last line without a line break
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    char out[64];
    size_t n = ini::GetString(kHandWritten, c.section, c.key, "fallback", out, sizeof out);
    EXPECT_STREQ(out, c.expected);
    EXPECT_EQ(n, std::string(c.expected).size());
  }
}

TEST(IniText, GetStringCutsToTheBuffer) {
  char out[4];
  EXPECT_EQ(ini::GetString(kHandWritten, "General", "LastUsed", "", out, sizeof out), 3u);
  EXPECT_STREQ(out, "spa");
  EXPECT_EQ(ini::GetString("", "General", "LastUsed", "defaultvalue", out, sizeof out), 3u);
  EXPECT_STREQ(out, "def");
}

TEST(IniText, SectionListsEntriesInFileOrderWithoutCommentsOrBlanks) {
  char out[200];
  size_t n = ini::GetSection(kHandWritten, "patterns", out, sizeof out);
  EXPECT_EQ(List(out, n), std::string("a=b=c\0=x\0b=\0plain\0\0", 19));
  EXPECT_EQ(n, 18u);
  n = ini::GetSection(kHandWritten, "nowhere", out, sizeof out);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(std::string(out, 2), std::string("\0\0", 2));
}

// A read that does not fit answers size - 2 and cuts the entry that did not fit, as the
// platform's call does (checked against it on Wine).
TEST(IniText, SectionReadThatDoesNotFitIsCutAndStillEnded) {
  struct Case {
    size_t size;
    std::string expected;
  };
  const Case cases[] = {
      {9, std::string("a=b=c\0=\0\0", 9)},
      {10, std::string("a=b=c\0=x\0\0", 10)},
      {4, std::string("a=\0\0", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    char out[32];
    std::memset(out, 'Z', sizeof out);
    size_t n = ini::GetSection(kHandWritten, "Patterns", out, c.size);
    EXPECT_EQ(n, c.size - 2);
    EXPECT_EQ(std::string(out, c.size), c.expected);
    EXPECT_EQ(out[c.size], 'Z');  // nothing written past the buffer
  }
}

TEST(IniText, ParseIntReadsAsThePlatformDoes) {
  struct Case {
    const char* text;
    int32_t expected;
  };
  const Case cases[] = {{"7", 7},
                        {"-5", -5},
                        {"12x", 12},
                        {"abc", 0},
                        {"0x10", 16},
                        {"+4", 4},
                        {"", -1},
                        {"99999999999", 1215752191},
                        {"-2147483648", INT32_MIN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string_view value(c.text);
    EXPECT_EQ(ini::ParseInt(&value, -1), c.expected);
  }
  EXPECT_EQ(ini::ParseInt(nullptr, 42), 42);
}

TEST(IniText, WriteReplacesInPlaceAppendsToItsSectionAndKeepsEveryOtherLine) {
  std::string text = kHandWritten;
  ASSERT_TRUE(ini::WriteString(text, "GENERAL", "LASTUSED", "new"));
  ASSERT_TRUE(ini::WriteString(text, "Patterns", "added", "%f"));
  ASSERT_TRUE(ini::WriteString(text, "Other", "k2", "v2"));
  ASSERT_TRUE(ini::WriteString(text, "Fresh", "key", "value"));
  EXPECT_EQ(text,
            "; a comment at the top\n"
            "[general]\n"
            "LastUsed=new\r\n"  // the key keeps its spelling in the file
            "noequals\n"
            "Quoted=\"in quotes\"\n"
            "Half=\"open\n"
            "; a comment in a section\n"
            "\n"
            "[Patterns]\r\n"
            "a=b=c\r\n"
            "=x\r\n"
            "b=\r\n"
            "plain\r\n"
            "added=%f\r\n"
            "[Other]\n"
            "k=v\r\n"  // the unbroken last line gets its line break before the new one
            "k2=v2\r\n"
            "[Fresh]\r\n"
            "key=value\r\n");
}

TEST(IniText, NewKeyGoesAfterTheLastLineOfItsSectionNotAfterBlankLines) {
  std::string text = "[A]\r\nk=v\r\n\r\n[B]\r\nm=1\r\n";
  ASSERT_TRUE(ini::WriteString(text, "A", "n", "w"));
  EXPECT_EQ(text, "[A]\r\nk=v\r\nn=w\r\n\r\n[B]\r\nm=1\r\n");
}

// A text whose last line lost its LF but kept its CR (a file cut in the middle of a line
// break): what is added after it still starts on a line of its own.
TEST(IniText, WritesAfterALastLineEndingInALoneCr) {
  for (const char* start : {"[Patterns\r", "[Patterns]\r", "[Patterns]\r\nk=v\r"}) {
    SCOPED_TRACE(start);
    std::string byKey = start;
    ASSERT_TRUE(ini::WriteString(byKey, "Patterns", "new", "1"));
    std::string bySection = start;
    ASSERT_TRUE(ini::WriteSection(bySection, "Patterns", "new=1\0"));
    std::string fresh = start;
    ASSERT_TRUE(ini::WriteString(fresh, "Other", "new", "1"));
    for (const std::string& text : {byKey, bySection}) {
      char out[8];
      ini::GetString(text, "Patterns", "new", "", out, sizeof out);
      EXPECT_STREQ(out, "1");
    }
    char out[8];
    ini::GetString(fresh, "Other", "new", "", out, sizeof out);
    EXPECT_STREQ(out, "1");
  }
}

TEST(IniText, DeletesKeysAndWholeSections) {
  std::string text = kHandWritten;
  ASSERT_TRUE(ini::WriteString(text, "Patterns", nullptr, nullptr));
  ASSERT_TRUE(ini::WriteString(text, "general", "Quoted", nullptr));
  ASSERT_TRUE(ini::WriteString(text, "Nowhere", nullptr, nullptr));
  ASSERT_TRUE(ini::WriteString(text, "Other", "missing", nullptr));
  EXPECT_EQ(text,
            "; a comment at the top\n"
            "[general]\n"
            "  LastUsed  =  spaced value  \n"
            "noequals\n"
            "Half=\"open\n"
            "; a comment in a section\n"
            "\n"
            "[Other]\n"
            "k=v");
}

TEST(IniText, RefusesWritesThatCouldNotBeReadBack) {
  const std::string before = "[A]\r\nk=v\r\n";
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  };
  const Case cases[] = {{"A", "k", "two\r\nlines"}, {"A", "new\nkey", "v"}, {"A\n", "k", "v"},
                        {"A", "[B]", "v"},          {"A", ";c", "v"},       {"A", "a=b", "v"},
                        {nullptr, "k", "v"}};
  for (const Case& c : cases) {
    std::string text = before;
    EXPECT_FALSE(ini::WriteString(text, c.section, c.key, c.value));
    EXPECT_EQ(text, before);
  }
}

TEST(IniText, StructTextIsHexBytesAndASumChecksum) {
  Rect rect{1, -2, 300, 400};
  std::string text = ini::EncodeStruct(&rect, sizeof rect);
  // The form the platform's call writes for these bytes (checked on Wine).
  EXPECT_EQ(text, "01000000FEFFFFFF2C01000090010000BA");
  Rect back{};
  ASSERT_TRUE(ini::DecodeStruct(text, &back, sizeof back));
  EXPECT_EQ(back.left, 1);
  EXPECT_EQ(back.top, -2);
  EXPECT_EQ(back.right, 300);
  EXPECT_EQ(back.bottom, 400);
  unsigned char lower[4] = {};
  EXPECT_TRUE(ini::DecodeStruct("0a0000000a", lower, 4));
  EXPECT_EQ(lower[0], 0x0a);
}

TEST(IniText, DamagedOrWronglySizedStructIsRefusedAndLeavesTheDataAlone) {
  const char* damaged[] = {
      "01000000FEFFFFFF2C01000090010000BB",    // checksum
      "01000000FEFFFFFF2C01000090010001BA",    // a byte
      "01000000FEFFFFFF2C01000090010000",      // no checksum
      "01000000FEFFFFFF2C01000090010000BA00",  // a byte too many
      "01000000FEFFFFFF2C0100009001000GBA",    // not hex
      "",
  };
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    Rect rect{7, 7, 7, 7};
    EXPECT_FALSE(ini::DecodeStruct(text, &rect, sizeof rect));
    EXPECT_EQ(rect.left, 7);
    EXPECT_EQ(rect.bottom, 7);
  }
}

}  // namespace
}  // namespace listcraft
