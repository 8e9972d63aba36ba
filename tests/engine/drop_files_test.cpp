// The DROPFILES reader over hand-built blocks: ANSI and UTF-16, and every way a block can be cut.
#include "engine/drop_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/fake/fake_text_rules.h"
#include "platform/os_types.h"
#include "platform/services.h"
#include "platform/text_rules.h"

namespace listcraft {
namespace {

void PutU32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// A block with the given names, each NUL-terminated, and the final empty name.
std::vector<unsigned char> AnsiBlock(const std::vector<std::string>& names, uint32_t offset = 20) {
  std::vector<unsigned char> b(offset, 0);
  PutU32(b, 0, offset);
  for (const std::string& n : names) {
    b.insert(b.end(), n.begin(), n.end());
    b.push_back(0);
  }
  b.push_back(0);
  return b;
}

std::vector<unsigned char> WideBlock(const std::vector<std::u16string>& names) {
  std::vector<unsigned char> b(20, 0);
  PutU32(b, 0, 20);
  PutU32(b, 16, 1);
  auto unit = [&b](char16_t c) {
    b.push_back(static_cast<unsigned char>(c));
    b.push_back(static_cast<unsigned char>(c >> 8));
  };
  for (const std::u16string& n : names) {
    for (char16_t c : n) unit(c);
    unit(0);
  }
  unit(0);
  return b;
}

std::vector<std::string> Names(const std::vector<unsigned char>& block, size_t size,
                               size_t capacity = 260) {
  FakeTextRules text;
  // A copy of exactly `size` bytes, so that AddressSanitizer sees any read past it.
  std::vector<unsigned char> exact(block.begin(), block.begin() + static_cast<long>(size));
  DropFilesList list(exact.empty() ? nullptr : exact.data(), exact.size(), text);
  std::vector<std::string> names;
  std::vector<char> out(capacity);
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    EXPECT_TRUE(list.GetName(i, out.data(), out.size()));
    names.push_back(out.data());
  }
  EXPECT_FALSE(list.GetName(list.GetCount(), out.data(), out.size()));
  EXPECT_STREQ(out.data(), "");
  return names;
}

using Paths = std::vector<std::string>;

// The fake's ANSI code page is Latin-1: 0xE9 is "é", two bytes in UTF-8.
TEST(DropFilesList, AnsiNamesAreReadThroughTheCodePageIntoUtf8) {
  auto block = AnsiBlock({R"(C:\a.txt)", R"(C:\Docs\b)", "\xE9t\xE9"});
  EXPECT_EQ(Names(block, block.size()),
            (Paths{R"(C:\a.txt)", R"(C:\Docs\b)", "\xC3\xA9t\xC3\xA9"}));
}

TEST(DropFilesList, WideNamesAreGivenWholeInUtf8) {
  auto block = WideBlock({u"C:\\a.txt", u"C:\\\u00e9t\u00e9", u"C:\\\u65e5\u672c\\\u30d5.md",
                          u"\U0001F4C4 notes.txt", u"\u03a9mega \u041f"});
  EXPECT_EQ(Names(block, block.size()),
            (Paths{R"(C:\a.txt)", "C:\\\xC3\xA9t\xC3\xA9",
                   "C:\\\xE6\x97\xA5\xE6\x9C\xAC\\\xE3\x83\x95.md", "\xF0\x9F\x93\x84 notes.txt",
                   "\xCE\xA9mega \xD0\x9F"}));
}

TEST(DropFilesList, UnpairedSurrogatesBecomeTheReplacementCharacter) {
  std::u16string highAtEnd = u"a";
  highAtEnd += char16_t(0xD83D);
  std::u16string lowAlone = u"b";
  lowAlone += char16_t(0xDCC4);
  lowAlone += u"c";
  auto block = WideBlock({highAtEnd, lowAlone, u"d"});
  EXPECT_EQ(Names(block, block.size()), (Paths{"a\xEF\xBF\xBD",
                                               "b\xEF\xBF\xBD"
                                               "c",
                                               "d"}));
}

TEST(DropFilesList, NamesAreCutOnCharacterBoundaries) {
  // Room for 7 bytes: two of the three-byte characters, never half of the third.
  auto wide = WideBlock({u"\u65e5\u65e5\u65e5", u"\U0001F4C4\U0001F4C4"});
  EXPECT_EQ(Names(wide, wide.size(), 8), (Paths{"\xE6\x97\xA5\xE6\x97\xA5", "\xF0\x9F\x93\x84"}));
  auto ansi = AnsiBlock({"\xE9\xE9\xE9"});
  EXPECT_EQ(Names(ansi, ansi.size(), 6), (Paths{"\xC3\xA9\xC3\xA9"}));
}

TEST(DropFilesList, OffsetBeyondTheHeaderIsHonoured) {
  auto block = AnsiBlock({"x", "y"}, 64);
  EXPECT_EQ(Names(block, block.size()), (Paths{"x", "y"}));
}

TEST(DropFilesList, NoNames) {
  auto block = AnsiBlock({});
  EXPECT_EQ(Names(block, block.size()), Paths{});
  EXPECT_EQ(Names(block, 0), Paths{});
  EXPECT_EQ(Names(block, 19), Paths{});  // shorter than its header
  auto wide = WideBlock({});
  EXPECT_EQ(Names(wide, wide.size()), Paths{});
}

TEST(DropFilesList, CutBlocksYieldTheWholeNamesOnly) {
  auto block = AnsiBlock({"first", "second"});
  // 20 + "first\0" = 26, "second\0" ends at 33, the final NUL at 34.
  EXPECT_EQ(Names(block, 34), (Paths{"first", "second"}));
  EXPECT_EQ(Names(block, 33), (Paths{"first", "second"}));  // final empty name missing
  EXPECT_EQ(Names(block, 32), (Paths{"first"}));            // second's NUL cut off
  EXPECT_EQ(Names(block, 26), (Paths{"first"}));
  EXPECT_EQ(Names(block, 25), Paths{});
  EXPECT_EQ(Names(block, 20), Paths{});

  auto wide = WideBlock({u"ab", u"cd"});
  // 20 + 6 = 26 ends "ab", 32 ends "cd".
  EXPECT_EQ(Names(wide, 32), (Paths{"ab", "cd"}));
  EXPECT_EQ(Names(wide, 31), (Paths{"ab"}));  // the NUL unit of "cd" cut in half
  EXPECT_EQ(Names(wide, 27), (Paths{"ab"}));  // half a unit after "ab"
  EXPECT_EQ(Names(wide, 25), Paths{});
}

TEST(DropFilesList, OffsetPastTheEndGivesNoNames) {
  auto block = AnsiBlock({"x"});
  PutU32(block, 0, static_cast<uint32_t>(block.size()));
  EXPECT_EQ(Names(block, block.size()), Paths{});
  PutU32(block, 0, 0xFFFFFFF0u);
  EXPECT_EQ(Names(block, block.size()), Paths{});
}

TEST(DropFilesList, OddOffsetForWideNames) {
  auto block = WideBlock({u"ab"});
  block.insert(block.begin() + 20, 0x7F);  // names start at 21
  PutU32(block, 0, 21);
  EXPECT_EQ(Names(block, block.size()), (Paths{"ab"}));
}

TEST(DropFilesList, LongNamesAreCutToTheCapacity) {
  std::string longName(400, 'n');
  auto block = AnsiBlock({longName, "after"});
  EXPECT_EQ(Names(block, block.size()), (Paths{longName.substr(0, 259), "after"}));
  EXPECT_EQ(Names(block, block.size(), 4), (Paths{"nnn", "aft"}));
  auto wide = WideBlock({std::u16string(600, u'w'), u"after"});
  EXPECT_EQ(Names(wide, wide.size()), (Paths{std::string(259, 'w'), "after"}));
  EXPECT_EQ(Names(wide, wide.size(), 1), (Paths{"", ""}));
}

// A long wide name is converted in pieces; a surrogate pair that straddles two pieces is still
// one character, as a conversion of the whole name gives it.
TEST(DropFilesList, LongWideNameKeepsASurrogatePairWhole) {
  std::u16string name = u"\U0001F600" + std::u16string(257, u'a');
  name += u"\U0001F600zz";  // the pair falls on the 260th and 261st units
  ASSERT_EQ(name[259], 0xD83D);
  auto block = WideBlock({name});
  std::string expected = "\xF0\x9F\x98\x80" + std::string(257, 'a') + "\xF0\x9F\x98\x80zz";
  EXPECT_EQ(Names(block, block.size(), 1024), Paths{expected});
  // With room for the pair's first bytes only, the name ends before the pair.
  EXPECT_EQ(Names(block, block.size(), 4 + 257 + 3 + 1), Paths{expected.substr(0, 4 + 257)});
}

TEST(DropFilesList, NamesInAnyOrder) {
  auto block = AnsiBlock({"a", "b", "c"});
  FakeTextRules text;
  DropFilesList list(block.data(), block.size(), text);
  char out[8];
  ASSERT_TRUE(list.GetName(2, out, sizeof out));
  EXPECT_STREQ(out, "c");
  ASSERT_TRUE(list.GetName(0, out, sizeof out));
  EXPECT_STREQ(out, "a");
  ASSERT_TRUE(list.GetName(1, out, sizeof out));
  EXPECT_STREQ(out, "b");
}

}  // namespace
}  // namespace listcraft
