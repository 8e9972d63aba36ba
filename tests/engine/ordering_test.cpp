// The ordering directive's grammar, CompareFileEntries and the sort of a list.
#include "engine/ordering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <initializer_list>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/fake/fake_services.h"
#include "platform/fake/fake_drop_list.h"
#include "engine/queries_ahead.h"
#include "platform/host.h"
#include "platform/processors.h"

namespace listcraft {
namespace {

TEST(OrderingDirective, Grammar) {
  struct Case {
    const char* pattern;
    bool directive;
    bool descending;
    DirectoryGrouping grouping;
    SortKey key;
    const char* rest;
  } const cases[] = {
      {"%f\\r\\n", false, false, DirectoryGrouping::kNone, SortKey::kName, "%f\\r\\n"},
      {"%s%f\\r\\n", true, false, DirectoryGrouping::kNone, SortKey::kName, "%f\\r\\n"},
      {"%sn%f", true, false, DirectoryGrouping::kNone, SortKey::kName, "%f"},
      {"%Se%f", true, true, DirectoryGrouping::kNone, SortKey::kExtension, "%f"},
      {"%sdt%f", true, false, DirectoryGrouping::kDirectoriesFirst, SortKey::kTime, "%f"},
      {"%SDs%f", true, true, DirectoryGrouping::kFollowDirection, SortKey::kSize, "%f"},
      {"%Sd%f", true, true, DirectoryGrouping::kDirectoriesFirst, SortKey::kName, "%f"},
      {"%sx%f", true, false, DirectoryGrouping::kNone, SortKey::kName, "x%f"},
      {"%sN%f", true, false, DirectoryGrouping::kNone, SortKey::kName, "N%f"},
      {"%ss %s", true, false, DirectoryGrouping::kNone, SortKey::kSize, " %s"},
      {"%s bytes", true, false, DirectoryGrouping::kNone, SortKey::kName, " bytes"},
      {"%s", true, false, DirectoryGrouping::kNone, SortKey::kName, ""},
      {"%sdd", true, false, DirectoryGrouping::kDirectoriesFirst, SortKey::kName, "d"},
      {"%SDt", true, true, DirectoryGrouping::kFollowDirection, SortKey::kTime, ""},
      {"x%s", false, false, DirectoryGrouping::kNone, SortKey::kName, "x%s"},
      {"%", false, false, DirectoryGrouping::kNone, SortKey::kName, "%"},
      {"", false, false, DirectoryGrouping::kNone, SortKey::kName, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    FakeServices fake;
    FakeDropList drop({"C:\\b", "C:\\a"});
    FileList list(drop);
    const char* pattern = c.pattern;
    ApplyOrderingDirective(fake.services, list, &pattern);
    EXPECT_STREQ(pattern, c.rest);
    EXPECT_STREQ(list.GetEntries()[0].GetPath(),
                 c.directive ? (c.descending ? "C:\\b" : "C:\\a") : "C:\\b");
    SortSpec order;
    int used = ParseOrderingDirective(c.pattern, &order);
    EXPECT_EQ(used, c.directive ? static_cast<int>(pattern - c.pattern) : 0);
    if (!c.directive) continue;
    EXPECT_EQ(order.descending != 0, c.descending);
    EXPECT_EQ(order.grouping, c.grouping);
    EXPECT_EQ(order.key, c.key);
  }
}

// A folder of files and directories with sizes and times, sorted by a directive.
class SortTest : public ::testing::Test {
 protected:
  void Add(const std::string& path, uint64_t size, uint64_t time, bool directory = false) {
    if (directory) {
      fake_.files.AddDirectory(path, time);
    } else {
      fake_.files.AddFile(path, size, time);
    }
    names_.push_back(path);
  }
  // The paths in the order the directive gives, and what the pattern keeps.
  std::vector<std::string> Sorted(const char* directive) {
    FakeDropList drop(names_);
    FileList list(drop);
    const char* pattern = directive;
    ApplyOrderingDirective(fake_.services, list, &pattern);
    EXPECT_STREQ(pattern, "");
    std::vector<std::string> order;
    for (int i = 0; i < list.GetCount(); ++i) order.push_back(list.GetEntries()[i].GetPath());
    return order;
  }
  using Paths = std::vector<std::string>;
  FakeServices fake_;
  Paths names_;
};

TEST_F(SortTest, NameSortsByFullPathAndNeverQueries) {
  Add(R"(C:\b\a.txt)", 1, 1);
  Add(R"(C:\a\z.txt)", 1, 1);
  Add(R"(C:\a\B.txt)", 1, 1);
  Add(R"(C:\a\b.txt)", 1, 1);
  EXPECT_EQ(Sorted("%s"),
            (Paths{R"(C:\a\B.txt)", R"(C:\a\b.txt)", R"(C:\a\z.txt)", R"(C:\b\a.txt)"}));
  EXPECT_EQ(Sorted("%Sn"),
            (Paths{R"(C:\b\a.txt)", R"(C:\a\z.txt)", R"(C:\a\b.txt)", R"(C:\a\B.txt)"}));
  EXPECT_EQ(Sorted("%se"),
            (Paths{R"(C:\a\B.txt)", R"(C:\a\b.txt)", R"(C:\a\z.txt)", R"(C:\b\a.txt)"}));
  EXPECT_EQ(fake_.files.attributeQueries + fake_.files.findDataQueries, 0);
}

TEST_F(SortTest, EqualKeysTieBreakByPathInTheSortsDirection) {
  Add(R"(C:\c.txt)", 10, 5);
  Add(R"(C:\a.txt)", 10, 5);
  Add(R"(C:\b.txt)", 10, 5);
  Add(R"(C:\d.log)", 99, 9);
  for (const char* key : {"e", "t", "s"}) {
    SCOPED_TRACE(key);
    Paths up = Sorted((std::string("%s") + key).c_str());
    Paths down = Sorted((std::string("%S") + key).c_str());
    if (std::string(key) == "e") {
      EXPECT_EQ(up, (Paths{R"(C:\d.log)", R"(C:\a.txt)", R"(C:\b.txt)", R"(C:\c.txt)"}));
    } else {
      EXPECT_EQ(up, (Paths{R"(C:\a.txt)", R"(C:\b.txt)", R"(C:\c.txt)", R"(C:\d.log)"}));
    }
    EXPECT_EQ(down, Paths(up.rbegin(), up.rend()));
  }
}

TEST_F(SortTest, SizeUsesTheFull64Bits) {
  Add(R"(C:\big)", 5000000000ull, 0);
  Add(R"(C:\small)", 1000000000ull, 0);
  Add(R"(C:\wraps)", 4294967296ull + 5, 0);  // low half 5: would come first on 32 bits
  EXPECT_EQ(Sorted("%ss"), (Paths{R"(C:\small)", R"(C:\wraps)", R"(C:\big)"}));
}

TEST_F(SortTest, TimeUsesTheFull64Bits) {
  Add(R"(C:\late)", 0, 0x100000000ull);
  Add(R"(C:\early)", 0, 0xFFFFFFFFull);
  EXPECT_EQ(Sorted("%st"), (Paths{R"(C:\early)", R"(C:\late)"}));
  EXPECT_EQ(Sorted("%St"), (Paths{R"(C:\late)", R"(C:\early)"}));
}

TEST_F(SortTest, DirectoryGrouping) {
  Add(R"(C:\b.txt)", 1, 0);
  Add(R"(C:\Z)", 0, 0, true);
  Add(R"(C:\a.txt)", 1, 0);
  Add(R"(C:\Y)", 0, 0, true);
  EXPECT_EQ(Sorted("%sd"), (Paths{R"(C:\Y)", R"(C:\Z)", R"(C:\a.txt)", R"(C:\b.txt)"}));
  EXPECT_EQ(Sorted("%Sd"), (Paths{R"(C:\Z)", R"(C:\Y)", R"(C:\b.txt)", R"(C:\a.txt)"}));
  EXPECT_EQ(Sorted("%sD"), (Paths{R"(C:\Y)", R"(C:\Z)", R"(C:\a.txt)", R"(C:\b.txt)"}));
  EXPECT_EQ(Sorted("%SD"), (Paths{R"(C:\b.txt)", R"(C:\a.txt)", R"(C:\Z)", R"(C:\Y)"}));
}

TEST_F(SortTest, ExtensionKeyCoversFolderNames) {
  Add(R"(C:\Tools.old\README)", 0, 0);
  Add(R"(C:\x.zip)", 0, 0);
  Add(R"(C:\y.ocx)", 0, 0);
  Add(R"(C:\z.pdf)", 0, 0);
  EXPECT_EQ(Sorted("%se"),
            (Paths{R"(C:\y.ocx)", R"(C:\Tools.old\README)", R"(C:\z.pdf)", R"(C:\x.zip)"}));
}

TEST_F(SortTest, MissingEntryCountsAsAnEmptyFile) {
  Add(R"(C:\D)", 0, 7, true);
  Add(R"(C:\f.txt)", 3, 7);
  names_.push_back(R"(C:\gone)");
  EXPECT_EQ(Sorted("%sds"), (Paths{R"(C:\D)", R"(C:\gone)", R"(C:\f.txt)"}));
  EXPECT_EQ(Sorted("%st"), (Paths{R"(C:\gone)", R"(C:\D)", R"(C:\f.txt)"}));
}

TEST_F(SortTest, ExistingEntriesAreQueriedOnceEach) {
  for (int i = 0; i < 50; ++i) Add("C:\\f" + std::to_string((i * 37) % 50), i, 0);
  Paths sorted = Sorted("%sds");
  EXPECT_EQ(fake_.files.findDataQueries, 50);
  EXPECT_EQ(sorted.front(), "C:\\f0");
}

TEST(CompareFileEntries, EqualOnlyForEqualPaths) {
  FakeServices fake;
  fake.files.AddFile(R"(C:\a)", 1);
  fake.files.AddFile(R"(C:\b)", 1);
  FileEntry a, b, a2;
  a.SetPath(R"(C:\a)");
  b.SetPath(R"(C:\b)");
  a2.SetPath(R"(C:\a)");
  for (SortKey key : {SortKey::kName, SortKey::kExtension, SortKey::kTime, SortKey::kSize}) {
    for (uint32_t descending : {0u, 1u}) {
      SortSpec order;
      order.key = key;
      order.descending = descending;
      order.grouping = DirectoryGrouping::kFollowDirection;
      EXPECT_EQ(CompareFileEntries(fake.services, a, a2, order), 0);
      int ab = CompareFileEntries(fake.services, a, b, order);
      EXPECT_EQ(ab, descending ? 1 : -1);
      EXPECT_EQ(CompareFileEntries(fake.services, b, a, order), -ab);
    }
  }
}

// Text rules whose comparisons fail by throwing from the third one on.
class ThrowingTextRules : public FakeTextRules {
 public:
  int Compare(const char* a, const char* b) override {
    if (++calls > 2) throw std::runtime_error("compare failed");
    return FakeTextRules::Compare(a, b);
  }
  int ComparePaths(const char* a, const char* b) override { return Compare(a, b); }
  int calls = 0;
};

TEST(SortFileList, ACompareThatThrowsStopsAtTheSortAndKeepsEveryName) {
  FakeServices fake;
  ThrowingTextRules text;
  const Services services{fake.files,   text,    fake.clipboard,     fake.profile,
                          fake.folders, nullptr, PathStyle::kWindows};
  const std::vector<std::string> names = {R"(C:\d)", R"(C:\b)", R"(C:\e)",
                                          R"(C:\a)", R"(C:\c)", R"(C:\f)"};
  FakeDropList drop(names);
  FileList list(drop);
  const char* pattern = "%s%f";
  EXPECT_NO_THROW(ApplyOrderingDirective(services, list, &pattern));
  EXPECT_GT(text.calls, 2);
  EXPECT_STREQ(pattern, "%f");
  std::vector<std::string> kept;
  for (int i = 0; i < list.GetCount(); ++i) kept.push_back(list.GetEntries()[i].GetPath());
  std::sort(kept.begin(), kept.end());
  std::vector<std::string> expected = names;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(kept, expected);
}

TEST(SortFileList, TwoSortsAtOnceKeepTheirOwnSpecs) {
  std::vector<std::string> names;
  for (int i = 0; i < 2000; ++i) names.push_back("C:\\f" + std::to_string((i * 7919) % 2000));
  auto sortMany = [&names](bool descending, bool* ok) {
    FakeServices fake;  // one per thread: the fakes count their calls
    SortSpec order;
    order.descending = descending;
    for (int round = 0; round < 20; ++round) {
      FakeDropList drop(names);
      FileList list(drop);
      SortFileList(fake.services, list, order);
      for (int i = 1; i < list.GetCount(); ++i) {
        int step =
            std::string(list.GetEntries()[i - 1].GetPath()).compare(list.GetEntries()[i].GetPath());
        if (descending ? step < 0 : step > 0) *ok = false;
      }
    }
  };
  bool upOk = true, downOk = true;
  std::thread up(sortMany, false, &upOk);
  std::thread down(sortMany, true, &downOk);
  up.join();
  down.join();
  EXPECT_TRUE(upOk);
  EXPECT_TRUE(downOk);
}

// Sets the collation of the process while it lives; `ok` false when the system lacks it.
class ScopedCollation {
 public:
  explicit ScopedCollation(const char* name) : saved_(std::setlocale(LC_COLLATE, nullptr)) {
    ok = std::setlocale(LC_COLLATE, name) != nullptr;
  }
  ~ScopedCollation() { std::setlocale(LC_COLLATE, saved_.c_str()); }
  bool ok = false;

 private:
  std::string saved_;
};

// Sorts `count` names, made of pieces that differ in case, accents, spaces, digits and script,
// that the locale weighs alike (two private-use characters), bytes that are no UTF-8, with equal
// sizes and times, directories and missing names, under each of `locales` with each of
// `directives`, and expects the order of the comparison itself (CompareFileEntries under a
// stable sort, as the C library's sort gave it).
void ExpectTheOrderOfTheComparison(size_t count, std::initializer_list<const char*> locales,
                                   std::initializer_list<const char*> directives) {
  const char* const pieces[] = {"a",
                                "A",
                                "b",
                                "B",
                                "\xc3\xa9",
                                "e",
                                "E",
                                "\xc3\x89",
                                " ",
                                "-",
                                "_",
                                ".",
                                "10",
                                "9",
                                "0",
                                "stra\xc3\x9f"
                                "e",
                                "ss",
                                "\xe6\x97\xa5",
                                "\xce\xa9",
                                "\xd0\x9f",
                                "\xee\x80\x80",
                                "\xee\x80\x81",
                                "\xff",
                                "~",
                                "z",
                                "Z",
                                ".txt",
                                ".TXT",
                                ".log"};
  std::mt19937 random(2126);
  std::vector<std::string> names;
  for (size_t i = 0; i < count; ++i) {
    std::string path = "/data/";
    if (random() % 3 == 0) path += random() % 2 ? "Sub dir/" : "sub/";
    // Folders of the pieces too, whose keys the sort makes once for all their names.
    if (random() % 2 == 0) {
      path += pieces[random() % (sizeof pieces / sizeof *pieces)];
      path += pieces[random() % (sizeof pieces / sizeof *pieces)];
      path += "/";
    }
    const int length = 1 + static_cast<int>(random() % 5);
    for (int k = 0; k < length; ++k) path += pieces[random() % (sizeof pieces / sizeof *pieces)];
    names.push_back(path);
  }
  names.push_back(names[7]);  // the same name twice
  FakeServices fake(PathStyle::kPosix);
  for (size_t i = 0; i < names.size(); ++i) {
    if (i % 11 == 0) continue;  // missing: a file of size 0 and time 0
    if (i % 7 == 0) {
      fake.files.AddDirectory(names[i], i % 5);
    } else {
      fake.files.AddFile(names[i], i % 13, i % 4);
    }
  }
  const Services services{fake.files,   HostTextRules(), fake.clipboard,   fake.profile,
                          fake.folders, nullptr,         PathStyle::kPosix};
  for (const char* locale : locales) {
    SCOPED_TRACE(locale);
    ScopedCollation collation(locale);
    if (!collation.ok) {
      ADD_FAILURE() << "the locale " << locale << " is missing (scripts/deps installs it)";
      continue;
    }
    std::string key;
    EXPECT_TRUE(HostTextRules().ComparesBytes() ||
                HostTextRules().AppendSortKey(names[0].c_str(), &key))
        << "no keys: the test would compare the comparison with itself";
    for (const char* directive : directives) {
      SCOPED_TRACE(directive);
      SortSpec order;
      ASSERT_GT(ParseOrderingDirective(directive, &order), 0);
      FakeDropList drop(names);
      FileList sorted(drop);
      ASSERT_TRUE(SortFileList(services, sorted, order));
      FileList compared(drop);
      // The comparison loads find data as it goes, so it takes the entries as they are.
      std::vector<FileEntry*> expected;
      for (int i = 0; i < compared.GetCount(); ++i) expected.push_back(&compared.GetEntries()[i]);
      std::stable_sort(expected.begin(), expected.end(), [&](FileEntry* a, FileEntry* b) {
        return CompareFileEntries(services, *a, *b, order) < 0;
      });
      ASSERT_EQ(sorted.GetCount(), compared.GetCount());
      int differences = 0;
      for (int i = 0; i < sorted.GetCount(); ++i) {
        if (std::string(sorted.GetEntries()[i].GetPath()) != expected[i]->GetPath()) ++differences;
      }
      EXPECT_EQ(differences, 0);
    }
  }
}

// The sort of the host's text rules, which makes a collation key per name (or compares the
// bytes under C), gives the order of the comparison itself (CompareFileEntries under a stable
// sort, as the C library's sort gave it) for every key, grouping and direction: names that differ
// in case, accents, spaces, digits and script, that the locale weighs alike (two private-use
// characters), bytes that are no UTF-8, equal sizes and times, directories and missing names.
TEST(SortFileList, CollationKeysGiveTheOrderOfTheComparison) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows text rules have no keys: their sort is the comparison itself";
#endif
  ExpectTheOrderOfTheComparison(
      1500, {"en_US.UTF-8", "sv_SE.UTF-8", "C"},
      {"%s", "%S", "%se", "%Se", "%ss", "%Ss", "%st", "%St", "%sd", "%Sd", "%SD", "%sDe", "%SDs"});
}

// A list long enough to be sorted by several threads (each making the keys of its part, the
// records then sorted in buckets, one a thread) gives the same order.
TEST(SortFileList, ALargeListSortedByThreadsGivesTheOrderOfTheComparison) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows text rules have no keys: their sort is the comparison itself";
#endif
  ASSERT_GE(QueryThreadsFor(12000), UsableProcessors() > 1 ? 2u : 1u);
  ExpectTheOrderOfTheComparison(12000, {"en_US.UTF-8", "C"}, {"%s", "%Se", "%Ss", "%sd"});
}

// Rules that compare bytes, as the C locale's do (the fake's compare does not).
class ByteRules : public FakeTextRules {
 public:
  int Compare(const char* a, const char* b) override { return std::strcmp(a, b); }
  bool ComparesBytes() override { return true; }
};

// The sort compares first the bytes that follow the prefix every name shares, 16 of them held
// beside each name: names that agree with each other for 14 to 18 bytes after that prefix and
// then end, or go on with a byte below or above 0x7f, or with more of the same, sort by their
// bytes, as the C library's strcmp orders them, on one thread and (a list long enough) on
// several, in both directions.
TEST(SortFileList, NamesThatAgreeAroundTheBytesComparedFirstSortByTheirBytes) {
  const char* const kEnds[] = {"", "a", "\x80", "\xff", "m", "mm"};
  std::vector<std::string> names;
  for (size_t i = 0; i < 6000; ++i) {
    std::string name = "/a long folder that every name shares/";
    if (i % 9 == 0) name += 'b';  // so that the shared prefix ends with the folder
    name.append(14 + i % 5, 'm');
    name += kEnds[(i / 5) % 6];
    if (i % 4 != 0) name += std::to_string(i % 37);
    names.push_back(name);
  }
  ByteRules rules;
  FakeServices fake(PathStyle::kPosix);
  const Services services{fake.files,   rules,   fake.clipboard,   fake.profile,
                          fake.folders, nullptr, PathStyle::kPosix};
  for (size_t count : {size_t{300}, names.size()}) {
    const std::vector<std::string> some(names.begin(), names.begin() + count);
    for (const char* directive : {"%s", "%S"}) {
      SCOPED_TRACE(std::to_string(count) + " names, " + directive);
      SortSpec order;
      ASSERT_GT(ParseOrderingDirective(directive, &order), 0);
      FakeDropList drop(some);
      FileList sorted(drop);
      ASSERT_TRUE(SortFileList(services, sorted, order));
      std::vector<std::string> expected = some;
      std::stable_sort(expected.begin(), expected.end(),
                       [&](const std::string& a, const std::string& b) {
                         const int r = std::strcmp(a.c_str(), b.c_str());
                         return order.descending ? r > 0 : r < 0;
                       });
      ASSERT_EQ(sorted.GetCount(), static_cast<int>(expected.size()));
      int differences = 0;
      for (size_t i = 0; i < expected.size(); ++i) {
        if (sorted.GetEntries()[i].GetPath() != expected[i]) ++differences;
      }
      EXPECT_EQ(differences, 0);
    }
  }
}

// Rules that order texts by their bytes read backwards, whose keys (the texts reversed) say
// that they join after a '/', which they do not: the sort's check of its first joined keys
// finds that out and makes every key whole, and the order is the comparison's.
class ReversedRules : public FakeTextRules {
 public:
  int Compare(const char* a, const char* b) override {
    std::string x(a), y(b);
    std::reverse(x.begin(), x.end());
    std::reverse(y.begin(), y.end());
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  bool AppendSortKey(const char* text, std::string* key) override {
    std::string reversed(text);
    std::reverse(reversed.begin(), reversed.end());
    key->append(reversed);
    key->push_back('\0');
    return true;
  }
  bool KeysJoinAfterSlash() override { return true; }
};

TEST(SortFileList, KeysOfRulesThatDoNotJoinAfterASlashAreMadeWhole) {
  ReversedRules rules;
  FakeServices fake(PathStyle::kPosix);
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) {
    names.push_back("/f" + std::to_string(i % 7) + "/a" + std::to_string(i % 10) + "/n" +
                    std::to_string(i * 37 % 101));
  }
  const Services services{fake.files,   rules,   fake.clipboard,   fake.profile,
                          fake.folders, nullptr, PathStyle::kPosix};
  for (const char* directive : {"%s", "%S"}) {
    SCOPED_TRACE(directive);
    SortSpec order;
    ASSERT_GT(ParseOrderingDirective(directive, &order), 0);
    FakeDropList drop(names);
    FileList sorted(drop);
    ASSERT_TRUE(SortFileList(services, sorted, order));
    std::vector<std::string> expected = names;
    std::stable_sort(expected.begin(), expected.end(),
                     [&](const std::string& a, const std::string& b) {
                       int r = rules.Compare(a.c_str(), b.c_str());
                       return order.descending ? r > 0 : r < 0;
                     });
    ASSERT_EQ(sorted.GetCount(), static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(sorted.GetEntries()[i].GetPath(), expected[i]) << i;
    }
  }
}

}  // namespace
}  // namespace listcraft
