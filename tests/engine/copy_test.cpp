// CopyFileNames over a fake selection and clipboard: joining, growth, failures, ordering.
#include "engine/copy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/file_entry.h"
#include "engine/pattern.h"
#include "engine/queries_ahead.h"
#include "platform/fake/fake_services.h"
#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_drop_list.h"
#include "platform/processors.h"
#include "settings/settings_file.h"

namespace listcraft {
namespace {

class CopyTest : public ::testing::Test {
 protected:
  CopyTest() { fake_.clipboard.text = "previous"; }
  bool Copy(const char* pattern) { return CopyFileNames(fake_.services, drop_, pattern); }
  void AddFile(const std::string& path, uint64_t size = 0) {
    fake_.files.AddFile(path, size);
    drop_.Add(path);
  }
  FakeServices fake_;
  FakeDropList drop_;
};

TEST_F(CopyTest, NullOrEmptyPatternFailsWithoutReadingTheDrop) {
  AddFile(R"(C:\Docs\report.txt)");
  EXPECT_FALSE(Copy(""));
  EXPECT_FALSE(Copy(nullptr));
  EXPECT_EQ(drop_.countReads + drop_.nameReads, 0);
  EXPECT_EQ(fake_.clipboard.calls, 0);
  EXPECT_EQ(fake_.clipboard.text, "previous");
}

TEST_F(CopyTest, OneFileWithTheDefaultPattern) {
  AddFile(R"(C:\Docs\report.txt)");
  EXPECT_TRUE(Copy(kDefaultPattern));
  EXPECT_EQ(fake_.clipboard.text, "C:\\Docs\\report.txt\r\n");
}

TEST_F(CopyTest, TextsAreJoinedInDropOrder) {
  AddFile(R"(C:\b.txt)");
  AddFile(R"(C:\a.txt)");
  AddFile(R"(C:\c.txt)");
  EXPECT_TRUE(Copy(kDefaultPattern));
  EXPECT_EQ(fake_.clipboard.text, "C:\\b.txt\r\nC:\\a.txt\r\nC:\\c.txt\r\n");
  EXPECT_TRUE(Copy("%n"));
  EXPECT_EQ(fake_.clipboard.text, "bac");
}

TEST_F(CopyTest, DirectiveSortsAndIsNotExpanded) {
  AddFile(R"(C:\b.txt)", 1);
  AddFile(R"(C:\a.txt)", 30);
  AddFile(R"(C:\c.txt)", 200);
  EXPECT_TRUE(Copy("%s%n "));
  EXPECT_EQ(fake_.clipboard.text, "a b c ");
  EXPECT_TRUE(Copy("%Ss%s "));
  EXPECT_EQ(fake_.clipboard.text, "200 30 1 ");
  EXPECT_TRUE(Copy("%sn"));
  EXPECT_EQ(fake_.clipboard.text, "");
  EXPECT_EQ(fake_.clipboard.calls, 3);
}

TEST_F(CopyTest, EmptySelectionFails) {
  EXPECT_FALSE(Copy(kDefaultPattern));
  EXPECT_EQ(fake_.clipboard.calls, 0);
}

TEST_F(CopyTest, VanishedFileFailsTheWholeCopy) {
  AddFile(R"(C:\a.txt)");
  AddFile(R"(C:\b.txt)");
  fake_.files.Remove(R"(C:\b.txt)");
  EXPECT_FALSE(Copy(kDefaultPattern));
  EXPECT_EQ(fake_.clipboard.calls, 0);
  EXPECT_EQ(fake_.clipboard.text, "previous");
}

TEST_F(CopyTest, NameTheDropFailedToGiveFailsTheCopy) {
  AddFile(R"(C:\a.txt)");
  AddFile(R"(C:\b.txt)");
  drop_.failingIndex = 1;
  EXPECT_FALSE(Copy(kDefaultPattern));
  EXPECT_EQ(fake_.clipboard.calls, 0);
}

// A name in any language is copied whole up to the platform's limit; one beyond it fails the
// whole copy, as a missing name does, and is never cut into another path.
TEST_F(CopyTest, NamesUpToThePlatformsLimitAreWholeLongerOnesFailTheCopy) {
  std::string cjk = "C:\\";
  while (cjk.size() < 3 + 3 * 256) cjk += "\xE6\x97\xA5";  // 3 + 256 = 259 units, 771 bytes
  AddFile(cjk, 5);
  ASSERT_TRUE(Copy("%f|%s\\n"));
  EXPECT_EQ(fake_.clipboard.text, cjk + "|5\n");
  std::string longer = cjk + "x";  // 260 units
  AddFile(longer);
  int queries = fake_.files.attributeQueries + fake_.files.findDataQueries;
  EXPECT_FALSE(Copy("%f"));
  EXPECT_EQ(fake_.clipboard.text, cjk + "|5\n");
  EXPECT_EQ(fake_.files.attributeQueries + fake_.files.findDataQueries, queries)
      << "a copy with a name too long asked the file system";
}

TEST_F(CopyTest, PosixNamesCountBytes) {
  FakeServices posix(PathStyle::kPosix);
  std::string name = "/" + std::string(4094, 'p');  // 4095 bytes
  posix.files.AddFile(name, 1);
  FakeDropList drop({name});
  ASSERT_TRUE(CopyFileNames(posix.services, drop, "%n"));
  EXPECT_EQ(posix.clipboard.text, std::string(4094, 'p'));
  posix.files.AddFile(name + "q", 1);
  FakeDropList longer({name + "q"});
  EXPECT_FALSE(CopyFileNames(posix.services, longer, "%n"));
  EXPECT_EQ(posix.clipboard.text, std::string(4094, 'p'));
}

TEST_F(CopyTest, RefusingClipboardFails) {
  AddFile(R"(C:\a.txt)");
  fake_.clipboard.refuse = true;
  EXPECT_FALSE(Copy(kDefaultPattern));
  EXPECT_EQ(fake_.clipboard.calls, 1);
  EXPECT_EQ(fake_.clipboard.text, "previous");
}

// The failure names its kind and the name it is about, by its place in the drop list whatever
// the sort did, also in a batch past the first.
TEST(CopyFailure, SaysWhyAndWhichName) {
  using Kind = CopyFailure::Kind;
  struct Case {
    const char* pattern;
    size_t names;
    size_t missing;  // the index of a missing name; names: none
    size_t tooLong;  // the index of a name beyond the limit; names: none
    Kind kind;
    uint32_t index;
  };
  const Case cases[] = {
      {"", 3, 3, 3, Kind::kNoPattern, 0},
      {"%f", 0, 0, 0, Kind::kNoNames, 0},
      {"%f\\n", 5, 2, 5, Kind::kUnreadable, 2},
      {"%Sn%f\\n", 5, 4, 5, Kind::kUnreadable, 4},  // sorted first, named by its drop place
      {"%f\\n", 700, 600, 700, Kind::kUnreadable, 600},
      {"%i %f\\n", 700, 600, 700, Kind::kUnreadable, 600},
      {"%f\\n", 5, 5, 3, Kind::kNameTooLong, 3},
      {"%f\\n", 700, 650, 400, Kind::kNameTooLong, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + std::to_string(c.names));
    FakeServices fake;
    fake.clipboard.text = "previous";
    FakeDropList drop;
    for (size_t i = 0; i < c.names; ++i) {
      std::string name = "C:\\d\\n" + std::to_string(1000 + i);
      if (i == c.tooLong) name += std::string(300, 'x');
      if (i != c.missing) fake.files.AddFile(name);
      drop.Add(name);
    }
    CopyFailure failure;
    EXPECT_FALSE(CopyFileNames(fake.services, drop, c.pattern, &failure));
    EXPECT_EQ(failure.kind, c.kind);
    EXPECT_EQ(failure.index, c.index);
    EXPECT_EQ(fake.clipboard.text, "previous");
    GrowingText text;
    ASSERT_TRUE(text.Reserve(3));
    std::memcpy(text.End(), "old", 3);
    text.Commit(3);
    CopyFailure appended;
    EXPECT_FALSE(AppendFileNames(fake.services, drop, c.pattern, &text, &appended));
    EXPECT_EQ(appended.kind, c.kind);
    EXPECT_EQ(std::string(text.data()), "old");
  }
}

// A drop list that keeps its names in place, as the command line's does.
class HeldDropList final : public FakeDropList {
 public:
  void Hold(std::string name) {
    held_.push_back(name);
    Add(std::move(name));
  }
  const char* PeekName(uint32_t index, size_t* length) override {
    if (index >= held_.size()) return nullptr;
    *length = held_[index].size();
    return held_[index].c_str();
  }

 private:
  std::vector<std::string> held_;
};

TEST(CopyOfHeldNames, ALongListCopiesNoNameInAnyBatchAndNamesAFailureByItsPlace) {
  // More names than one batch of the unsorted road, so the later batches are read too.
  const size_t kNames = 40000, kMissing = 37123;
  FakeServices fake;
  HeldDropList drop;
  std::string expected;
  for (size_t i = 0; i < kNames; ++i) {
    const std::string path = "C:\\Docs\\f" + std::to_string(i) + ".txt";
    if (i != kMissing) fake.files.AddFile(path, 0);
    drop.Hold(path);
    expected += path + "\n";
  }
  CopyFailure failure;
  EXPECT_FALSE(CopyFileNames(fake.services, drop, "%f\\n", &failure));
  EXPECT_EQ(failure.kind, CopyFailure::Kind::kUnreadable);
  EXPECT_EQ(failure.index, kMissing);
  fake.files.AddFile("C:\\Docs\\f" + std::to_string(kMissing) + ".txt", 0);
  ASSERT_TRUE(CopyFileNames(fake.services, drop, "%f\\n", &failure));
  EXPECT_EQ(fake.clipboard.text, expected);
  EXPECT_EQ(drop.nameReads, 0);  // every name was pointed at, none copied
}

TEST(CopyFailure, TheClipboardsReasonIsPassedOn) {
  FakeServices fake;
  fake.files.AddFile("C:\\a.txt");
  FakeDropList drop({"C:\\a.txt"});
  fake.clipboard.refuse = true;
  fake.clipboard.reason = "the clipboard is held open by another program";
  CopyFailure failure;
  EXPECT_FALSE(CopyFileNames(fake.services, drop, "%f", &failure));
  EXPECT_EQ(failure.kind, CopyFailure::Kind::kClipboard);
  EXPECT_EQ(failure.why, "the clipboard is held open by another program");
}

TEST_F(CopyTest, TheTextGoesToTheClipboardOfTheBundleItIsGiven) {
  AddFile(R"(C:\a.txt)");
  FakeClipboard other;
  EXPECT_TRUE(CopyFileNames(fake_.services.WithClipboard(other), drop_, "%n%e"));
  EXPECT_EQ(other.text, "a.txt");
  EXPECT_EQ(other.calls, 1);
  EXPECT_EQ(fake_.clipboard.calls, 0);
  EXPECT_EQ(fake_.clipboard.text, "previous");
}

// Builds the expected text with one large buffer per entry.
std::string Reference(FakeServices& fake, FakeDropList& drop, const char* pattern) {
  FileList list(drop);
  std::string text;
  for (int i = 0; i < list.GetCount(); ++i) {
    char out[8192];
    size_t length = sizeof out;
    EXPECT_TRUE(ExpandPattern(fake.services, pattern, list.GetEntries()[i], out, &length));
    text.append(out, length);
  }
  return text;
}

TEST_F(CopyTest, LongTextsGrowTheBufferAndComeOutWhole) {
  // A 300-character first text, then texts whose ends fall on every position around the
  // doubling points, with backslash doubling cut in the middle of a pair.
  std::string deep = "C:\\" + std::string(140, 'd') + "\\" + std::string(100, 'f') + ".txt";
  AddFile(deep);
  for (int i = 0; i < 40; ++i) AddFile("C:\\x\\" + std::string(static_cast<size_t>(i), 'y'));
  for (const char* pattern : {"%f%f\\n", "%?%f|%p\\r\\n", "%n%e%s"}) {
    SCOPED_TRACE(pattern);
    ASSERT_TRUE(Copy(pattern));
    EXPECT_EQ(fake_.clipboard.text, Reference(fake_, drop_, pattern));
  }
}

TEST_F(CopyTest, TextOfExactlyRemainingMinusOneIsExpandedAgain) {
  // The copy keeps 2 * 260 characters and a NUL of room ahead of every entry (522 bytes at first):
  // 521 characters fill them to the limit, which the copy cannot tell from a cut text, so it
  // grows the text and expands the entry once more; the result is the same text. (%x writes
  // nothing; it keeps the copy off the road of full paths alone, whose lengths are known ahead.)
  std::string path = "C:\\" + std::string(252, 'a') + ".txt";  // 3 + 252 + 4 = 259
  ASSERT_EQ(path.size(), 259u);
  AddFile(path);
  int before = fake_.files.attributeQueries;
  EXPECT_TRUE(Copy("%f%fabc%x"));
  EXPECT_EQ(fake_.clipboard.text, path + path + "abc");
  EXPECT_EQ(fake_.files.attributeQueries - before, 2);
}

TEST_F(CopyTest, EveryGrowthCostsOneMoreExpansion) {
  struct Case {
    size_t pathLength;
    const char* pattern;
    int expansions;
  } const cases[] = {
      // %x writes nothing: it keeps these copies off the road of full paths alone, whose
      // lengths are known ahead (one expansion whatever their length).
      {258, "%f%x", 1},          // fits the first 522 bytes
      {259, "%f%fab%x", 1},      // 520 characters still fit
      {259, "%f%fabc%x", 2},     // 521 fill them to the limit: 1046
      {150, "%f%f%f%f%x", 2},    // 600 characters: 1046
      {250, "%f%f%f%f%f%x", 3},  // 1250 characters: 1046, then 2094
      {250, "%f%f%f%f%f", 1},    // full paths alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    FakeServices fake;
    std::string path = "C:\\" + std::string(c.pathLength - 3, 'p');
    fake.files.AddFile(path);
    FakeDropList drop({path});
    ASSERT_TRUE(CopyFileNames(fake.services, drop, c.pattern));
    std::string expected;
    for (const char* p = c.pattern; *p;) {
      if (p[0] == '%') {
        if (p[1] == 'f') expected += path;
        p += 2;
      } else {
        expected += *p++;
      }
    }
    EXPECT_EQ(fake.clipboard.text, expected);
    EXPECT_EQ(fake.files.attributeQueries, c.expansions);
  }
}

TEST(AppendFileNames, AppendsEveryTextExpandingEachEntryOnce) {
  FakeServices fake;
  FakeDropList drop;
  std::string expected = "before|";
  for (int i = 0; i < 500; ++i) {
    std::string path = "C:\\d\\f" + std::to_string(i) + ".txt";
    fake.files.AddFile(path);
    drop.Add(path);
    expected += path + "\n";
  }
  GrowingText text;
  ASSERT_TRUE(text.Reserve(7));
  std::memcpy(text.End(), "before|", 7);
  text.Commit(7);
  ASSERT_TRUE(AppendFileNames(fake.services, drop, "%f\\n", &text));
  EXPECT_EQ(std::string(text.data(), text.size()), expected);
  EXPECT_EQ(std::strlen(text.data()), text.size());
  EXPECT_EQ(fake.files.attributeQueries, 500);
}

TEST(AppendFileNames, TextsLongerThanTheRoomAheadComeOutWhole) {
  FakeServices fake;
  std::string path = "C:\\" + std::string(250, 'p');
  fake.files.AddFile(path);
  FakeDropList drop({path, path});
  GrowingText text;
  const char* pattern = "%f%f%f%f%f%f|";  // 6 x 253 characters: more than two paths
  ASSERT_TRUE(AppendFileNames(fake.services, drop, pattern, &text));
  std::string one;
  for (int i = 0; i < 6; ++i) one += path;
  EXPECT_EQ(std::string(text.data(), text.size()), one + "|" + one + "|");
}

TEST(AppendFileNames, AFailureLeavesTheTextAsItWas) {
  FakeServices fake;
  fake.files.AddFile("C:\\a.txt");
  FakeDropList drop({"C:\\a.txt", "C:\\missing.txt"});
  GrowingText text;
  ASSERT_TRUE(text.Reserve(4));
  std::memcpy(text.End(), "kept", 4);
  text.Commit(4);
  EXPECT_FALSE(AppendFileNames(fake.services, drop, "%f\\n", &text));
  EXPECT_STREQ(text.data(), "kept");
  EXPECT_FALSE(AppendFileNames(fake.services, drop, "", &text));
  FakeDropList none;
  EXPECT_FALSE(AppendFileNames(fake.services, none, "%f", &text));
  EXPECT_STREQ(text.data(), "kept");
}

// A list long enough to be expanded by several threads gives the text of one thread: every entry
// once and in list order, with its place in the list, its size, time and folder, texts longer
// than the room kept ahead of an entry; a name missing in the middle fails it, the text as it was.
TEST(AppendFileNames, ALargeListExpandedByThreadsIsTheTextOfOneThread) {
  const uint32_t n = 3 * kQueriesAheadFrom + 5;
  ASSERT_GE(QueryThreadsFor(n), UsableProcessors() > 1 ? 2u : 1u);
  FakeServices fake;
  FakeDropList drop;
  std::vector<std::string> paths;
  for (uint32_t i = 0; i < n; ++i) {
    std::string path = "C:\\d" + std::to_string(i % 13) + "\\f" + std::to_string(i);
    if (i % 1000 == 7) path += std::string(200, 'x');  // three of them: more than the room ahead
    path += ".txt";
    fake.files.AddFile(path, i % 97, 133000000000000000ull + i * 10000000ull);
    drop.Add(path);
    paths.push_back(path);
  }
  const char* pattern = "%i/%N %n%e %s %t %p %f%f%f%|\\n";
  std::string expected = "before|";
  {
    FileList list(drop);
    for (uint32_t i = 0; i < n; ++i) {
      const ListPlace place{i + 1, n, 0};
      char out[2048];
      size_t length = sizeof out;
      ASSERT_TRUE(
          ExpandPattern(fake.services, pattern, list.GetEntries()[i], out, &length, &place));
      expected.append(out, length);
    }
  }
  GrowingText text;
  ASSERT_TRUE(text.Reserve(7));
  std::memcpy(text.End(), "before|", 7);
  text.Commit(7);
  const int before = fake.files.attributeQueries + fake.files.findDataQueries;
  ASSERT_TRUE(AppendFileNames(fake.services, drop, pattern, &text));
  EXPECT_EQ(std::string(text.data(), text.size()), expected);
  EXPECT_EQ(std::strlen(text.data()), text.size());
  EXPECT_EQ(fake.files.attributeQueries + fake.files.findDataQueries - before, static_cast<int>(n));
  fake.files.Remove(paths[n / 2]);
  EXPECT_FALSE(AppendFileNames(fake.services, drop, pattern, &text));
  EXPECT_EQ(std::string(text.data(), text.size()), expected);
}

TEST(AppendFileNames, ListCodesSeeTheWholeSelection) {
  FakeServices fake;
  FakeDropList drop({R"(C:\Docs\a.txt)", R"(C:\Docs\Sub\b.txt)"});
  for (const char* path : {R"(C:\Docs\a.txt)", R"(C:\Docs\Sub\b.txt)"}) fake.files.AddFile(path);
  GrowingText text;
  ASSERT_TRUE(AppendFileNames(fake.services, drop, "%i/%N %r%|;", &text));
  EXPECT_STREQ(text.data(), R"(1/2 a.txt;2/2 Sub\b.txt)");
}

TEST_F(CopyTest, ListCodesSeeTheWholeSelection) {
  AddFile(R"(C:\Docs\b.txt)");
  AddFile(R"(C:\Docs\Sub\a.txt)");
  fake_.files.AddDirectory(R"(C:\Docs\Dir)");
  drop_.Add(R"(C:\Docs\Dir)");
  struct Case {
    const char* pattern;
    const char* text;
  } const cases[] = {
      {"%r%|\\r\\n", "b.txt\r\nSub\\a.txt\r\nDir"},
      {"%?%r%|;", "b.txt;Sub\\\\a.txt;Dir"},
      {"\"%f\"%|, ", R"("C:\Docs\b.txt", "C:\Docs\Sub\a.txt", "C:\Docs\Dir")"},
      {"%i/%N ", "1/3 2/3 3/3 "},
      {"%sd%i. %n%e%|\\n", "1. Dir\n2. a.txt\n3. b.txt"},
      {"%sd%i. %r%|\\n", "1. Dir\n2. Sub\\a.txt\n3. b.txt"},
      {"%S%i:%n%|%N", "1:b32:a33:Dir"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    ASSERT_TRUE(Copy(c.pattern));
    EXPECT_EQ(fake_.clipboard.text, c.text);
  }
}

TEST_F(CopyTest, CommonFolderOfNamesOnTwoDrivesIsNone) {
  AddFile(R"(C:\Docs\a.txt)");
  AddFile(R"(D:\Docs\b.txt)");
  ASSERT_TRUE(Copy("%r%|\\n"));
  EXPECT_EQ(fake_.clipboard.text, "C:\\Docs\\a.txt\nD:\\Docs\\b.txt");
}

TEST_F(CopyTest, EveryPatternCostsOneQueryPerEntry) {
  // The size and time codes and the sorts that compare attributes read the find data, in place
  // of the attributes and not besides them.
  struct Case {
    const char* pattern;
    int findDataQueries;
  } const cases[] = {{"%q%w%m%|;", 0},    {"%U%r%i%N", 0}, {"%t%s", 3},        {"%sd%t", 3},
                     {"%Ss%n%e\\t%s", 3}, {"%St%f", 3},    {"%sd%p%n%e%U", 3}, {"%se%f", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    FakeServices fake;
    FakeDropList drop;
    for (const char* path : {R"(C:\Docs\My report.txt)", R"(C:\b.txt)", R"(\\server\share\c)"}) {
      fake.files.AddFile(path, 1);
      drop.Add(path);
    }
    ASSERT_TRUE(CopyFileNames(fake.services, drop, c.pattern));
    EXPECT_EQ(fake.files.attributeQueries + fake.files.findDataQueries, 3);
    EXPECT_EQ(fake.files.findDataQueries, c.findDataQueries);
  }
}

TEST_F(CopyTest, SeparatorOfTheLastEntryIsNotWrittenWhenItsTextGrowsTheBuffer) {
  // The last entry's text, without its separator part, ends past the first 260 bytes.
  std::string path = "C:\\" + std::string(200, 'a');
  AddFile(R"(C:\b)");
  AddFile(path);
  ASSERT_TRUE(Copy("%f%f%|<between>"));
  EXPECT_EQ(fake_.clipboard.text, std::string(R"(C:\bC:\b<between>)") + path + path);
}

TEST(GrowBuffer, KeepsContents) {
  char* block = GrowBuffer(nullptr, 4);
  ASSERT_NE(block, nullptr);
  std::memcpy(block, "abc", 4);
  block = GrowBuffer(block, 1 << 20);
  ASSERT_NE(block, nullptr);
  EXPECT_STREQ(block, "abc");
  std::free(block);
}

}  // namespace
}  // namespace listcraft
