// FileEntry's lazy find data and extension key, and FileList built from a drop list.
#include "engine/file_entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <type_traits>

#include "platform/fake/fake_services.h"
#include "platform/fake/fake_drop_list.h"

namespace listcraft {
namespace {

uint64_t TicksOf(FileTime t) { return (uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime; }

static_assert(std::is_trivially_copyable<FileEntry>::value, "the sort moves entries bytewise");

TEST(FileEntry, NewEntryIsReset) {
  FakeServices fake;
  FileEntry entry;
  EXPECT_STREQ(entry.GetPath(), "");
  EXPECT_STREQ(entry.GetExtension(), "");
  EXPECT_EQ(entry.GetAttributes(fake.files), kInvalidFileAttributes);
  EXPECT_EQ(entry.GetSize(fake.files), 0u);
  EXPECT_EQ(TicksOf(entry.GetLastWriteTime(fake.files)), 0u);
}

TEST(FileEntry, SetPathTakesTheWholeName) {
  std::string longName = "C:\\" + std::string(300, 'x');
  FileEntry entry;
  entry.SetPath(longName.c_str());
  EXPECT_EQ(std::string(entry.GetPath()), longName);
  EXPECT_EQ(entry.GetPathLength(), longName.size());
  entry.SetPath(nullptr);
  EXPECT_STREQ(entry.GetPath(), "");
  EXPECT_EQ(entry.GetPathLength(), 0u);
}

// Windows counts UTF-16 units (MAX_PATH less its NUL), POSIX bytes (PATH_MAX less its NUL).
TEST(IsWithinNameLimit, CountsAsThePlatformCounts) {
  std::string cjk;
  for (int i = 0; i < 259; ++i) cjk += "\xE6\x97\xA5";  // 259 units, 777 bytes
  std::string pairs;
  for (int i = 0; i < 129; ++i) pairs += "\xF0\x9F\x93\x84";  // 258 units, 516 bytes
  struct Case {
    const char* label;
    PathStyle style;
    std::string name;
    bool within;
  } const cases[] = {
      {"259 ASCII", PathStyle::kWindows, std::string(259, 'a'), true},
      {"260 ASCII", PathStyle::kWindows, std::string(260, 'a'), false},
      {"259 CJK", PathStyle::kWindows, cjk, true},
      {"260 CJK", PathStyle::kWindows, cjk + "\xE6\x97\xA5", false},
      {"258 units of pairs and one", PathStyle::kWindows, pairs + "a", true},
      {"258 units of pairs and one more pair", PathStyle::kWindows, pairs + "\xF0\x9F\x93\x84",
       false},
      {"4095 bytes", PathStyle::kPosix, std::string(4095, 'a'), true},
      {"4096 bytes", PathStyle::kPosix, std::string(4096, 'a'), false},
      {"777 bytes of CJK on POSIX", PathStyle::kPosix, cjk, true},
      {"empty", PathStyle::kWindows, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(IsWithinNameLimit(c.style, c.name.c_str(), c.name.size()), c.within);
  }
}

TEST(FileEntry, ExtensionKeyIsTheTailFromTheLastDotOfTheWholePath) {
  struct Case {
    const char* path;
    const char* extension;
  } const cases[] = {
      {R"(C:\Docs\archive.tar.gz)", ".gz"},
      {R"(C:\Docs\README)", ""},
      {R"(C:\Tools.old\README)", R"(.old\README)"},
      {"/home/u/notes.txt", ".txt"},
      {"name.", "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    FileEntry entry;
    entry.SetPath(c.path);
    EXPECT_STREQ(entry.GetExtension(), c.extension);
    EXPECT_STREQ(entry.GetExtension(), c.extension);  // cached
  }
}

TEST(FileEntry, SetPathClearsTheCachedExtension) {
  FileEntry entry;
  entry.SetPath(R"(C:\a\b.txt)");
  EXPECT_STREQ(entry.GetExtension(), ".txt");
  entry.SetPath(R"(C:\a\b.longer)");
  EXPECT_STREQ(entry.GetExtension(), ".longer");
}

TEST(FileEntry, CachedExtensionSurvivesABytewiseMove) {
  FileEntry a;
  a.SetPath(R"(C:\Docs\archive.tar.gz)");
  ASSERT_STREQ(a.GetExtension(), ".gz");
  alignas(FileEntry) unsigned char raw[sizeof(FileEntry)];
  std::memcpy(raw, &a, sizeof a);
  std::memset(static_cast<void*>(&a), 0x5A, sizeof a);
  FileEntry* moved = reinterpret_cast<FileEntry*>(raw);
  EXPECT_STREQ(moved->GetExtension(), ".gz");
}

TEST(FileEntry, MissingFileIsQueriedAgainAtEveryCall) {
  FakeServices fake;
  FileEntry entry;
  entry.SetPath(R"(C:\gone.txt)");
  EXPECT_EQ(entry.GetAttributes(fake.files), kInvalidFileAttributes);
  EXPECT_FALSE(entry.IsDirectory(fake.files));
  EXPECT_EQ(entry.GetSize(fake.files), 0u);
  EXPECT_EQ(fake.files.findDataQueries, 3);
  fake.files.AddFile(R"(C:\gone.txt)", 77);
  EXPECT_EQ(entry.GetSize(fake.files), 77u);  // it appeared: the next call finds it
}

TEST(FileEntry, LoadsOnceAndKeepsWhatItRead) {
  FakeServices fake;
  fake.files.AddFile(R"(C:\a.txt)", 5000000000ull, 123456789);
  FileEntry entry;
  entry.SetPath(R"(C:\a.txt)");
  EXPECT_EQ(entry.GetSize(fake.files), 5000000000ull);
  EXPECT_EQ(TicksOf(entry.GetLastWriteTime(fake.files)), 123456789u);
  EXPECT_FALSE(entry.IsDirectory(fake.files));
  fake.files.AddFile(R"(C:\a.txt)", 1);
  EXPECT_EQ(entry.GetSize(fake.files), 5000000000ull);
  fake.files.Remove(R"(C:\a.txt)");
  EXPECT_NE(entry.GetAttributes(fake.files), kInvalidFileAttributes);
  EXPECT_EQ(fake.files.findDataQueries, 1);
}

TEST(FileEntry, DirectoryAndRootWithoutFindData) {
  FakeServices fake;
  fake.files.AddDirectory(R"(C:\Docs)");
  fake.files.AddRootDirectory(R"(C:\)");
  FileEntry dir, root;
  dir.SetPath(R"(C:\Docs)");
  root.SetPath(R"(C:\)");
  EXPECT_TRUE(dir.IsDirectory(fake.files));
  EXPECT_FALSE(root.IsDirectory(fake.files));  // no find data: counts as a file
  EXPECT_EQ(root.GetAttributes(fake.files), kInvalidFileAttributes);
}

// Building the list cannot touch the file system: it is given none.
TEST(FileList, KeepsTheDropOrder) {
  FakeDropList drop({"C:\\b", "C:\\a", "C:\\c"});
  FileList list(drop);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_STREQ(list.GetEntries()[0].GetPath(), "C:\\b");
  EXPECT_STREQ(list.GetEntries()[1].GetPath(), "C:\\a");
  EXPECT_STREQ(list.GetEntries()[2].GetPath(), "C:\\c");
}

TEST(FileList, EmptyDropGivesNoArray) {
  FakeDropList drop;
  FileList list(drop);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetEntries(), nullptr);
}

TEST(FileList, NameTheDropFailsToGiveIsEmpty) {
  FakeDropList drop({"C:\\a", "C:\\b", "C:\\c"});
  drop.failingIndex = 1;
  FileList list(drop);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_STREQ(list.GetEntries()[1].GetPath(), "");
  EXPECT_STREQ(list.GetEntries()[2].GetPath(), "C:\\c");
}

TEST(FileList, LongNamesAreKeptWholeUpToTheNameBuffer) {
  std::string cjk;
  for (int i = 0; i < 259; ++i) cjk += "\xE6\x97\xA5";
  FakeDropList drop({std::string(400, 'n'), cjk, std::string(5000, 'x'), "C:\\after"});
  FileList list(drop);
  ASSERT_EQ(list.GetCount(), 4);
  EXPECT_EQ(std::string(list.GetEntries()[0].GetPath()), std::string(400, 'n'));
  EXPECT_EQ(std::string(list.GetEntries()[1].GetPath()), cjk);
  // Cut one byte past what a name may have: still too long for every platform.
  EXPECT_EQ(list.GetEntries()[2].GetPathLength(), kMaxNameBytes + 1);
  EXPECT_FALSE(IsWithinNameLimit(PathStyle::kPosix, list.GetEntries()[2].GetPath(),
                                 list.GetEntries()[2].GetPathLength()));
  EXPECT_STREQ(list.GetEntries()[3].GetPath(), "C:\\after");
}

// A drop list that holds its names in place: the entries point at them, whole (a name beyond
// the limit too, which the limit then refuses), and no name is copied out of it.
TEST(FileList, PointsAtTheNamesOfAListThatHoldsThem) {
  class HeldNames : public FakeDropList {
   public:
    explicit HeldNames(std::vector<std::string> names)
        : FakeDropList(names), held(std::move(names)) {}
    const char* PeekName(uint32_t index, size_t* length) override {
      if (index >= held.size()) return nullptr;
      *length = held[index].size();
      return held[index].c_str();
    }
    std::vector<std::string> held;
  };
  HeldNames drop({"/a/b.txt", "", std::string(kMaxNameBytes + 40, 'x'), "/c d/e"});
  FileList list(drop);
  ASSERT_EQ(list.GetCount(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(list.GetEntries()[i].GetPath(), drop.held[i].c_str());
    EXPECT_EQ(list.GetEntries()[i].GetPathLength(), drop.held[i].size());
  }
  EXPECT_EQ(drop.nameReads, 0);
  EXPECT_FALSE(IsWithinNameLimit(PathStyle::kPosix, list.GetEntries()[2].GetPath(),
                                 list.GetEntries()[2].GetPathLength()));
  // Wherever a sort moves an entry, it still tells its place in the drop list (a failure names
  // the drop list's name by it).
  std::swap(list.GetEntries()[0], list.GetEntries()[3]);
  std::swap(list.GetEntries()[1], list.GetEntries()[2]);
  const uint32_t places[] = {3, 2, 1, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list.IndexOf(list.GetEntries()[i]), places[i]);
}

// A list that gives its names a run at a time: the entries point at them through every run;
// a run it will not give is asked for name by name, and a name it will not give then is empty.
TEST(FileList, TakesTheNamesOfAListThatGivesThemARunAtATime) {
  class RunNames : public FakeDropList {
   public:
    explicit RunNames(std::vector<std::string> names)
        : FakeDropList(names), held(std::move(names)) {}
    const char* PeekName(uint32_t index, size_t* length) override {
      ++alone;
      if (index >= held.size() || index == 600) return nullptr;
      *length = held[index].size();
      return held[index].c_str();
    }
    bool PeekNames(uint32_t first, uint32_t count, const char** names, size_t* lengths) override {
      runs.push_back(first);
      if (first <= 600 && 600 < first + count) return false;
      for (uint32_t k = 0; k < count; ++k) {
        names[k] = held[first + k].c_str();
        lengths[k] = held[first + k].size();
      }
      return true;
    }
    std::vector<std::string> held;
    std::vector<uint32_t> runs;
    int alone = 0;
  };
  std::vector<std::string> names;
  for (int i = 0; i < 1000; ++i) names.push_back("/folder/name" + std::to_string(i));
  RunNames drop(names);
  FileList list(drop);
  ASSERT_EQ(list.GetCount(), 1000);
  for (int i = 0; i < 1000; ++i) {
    SCOPED_TRACE(i);
    if (i == 600) {
      EXPECT_STREQ(list.GetEntries()[i].GetPath(), "");
      EXPECT_EQ(list.GetEntries()[i].GetPathLength(), 0u);
    } else {
      EXPECT_EQ(list.GetEntries()[i].GetPath(), drop.held[i].c_str());
      EXPECT_EQ(list.GetEntries()[i].GetPathLength(), drop.held[i].size());
    }
  }
  EXPECT_EQ(drop.runs, (std::vector<uint32_t>{0, 256, 512, 768}));
  EXPECT_EQ(drop.alone, 1 + 256);  // the first name's look, then the run it would not give
  EXPECT_EQ(drop.nameReads, 0);
}

// The entries point into one block of names: a list of many names is a compact array.
TEST(FileList, EntriesHoldNoNameBuffers) {
  EXPECT_LE(sizeof(FileEntry), 72u);
  std::vector<std::string> names;
  for (int i = 0; i < 1000; ++i) names.push_back("C:\\folder\\name" + std::to_string(i));
  FakeDropList drop(names);
  FileList list(drop);
  ASSERT_EQ(list.GetCount(), 1000);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(list.GetEntries()[i].GetPath(), names[i]);
}

}  // namespace
}  // namespace listcraft
