// ExpandPattern: every code, escape and the doubling switch, bounded output, both path styles.
#include "engine/pattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/fake/fake_services.h"

namespace listcraft {
namespace {

class ExpandPatternTest : public ::testing::Test {
 protected:
  explicit ExpandPatternTest(PathStyle style = PathStyle::kWindows) : fake_(style) {}

  // Expands with a large buffer; "<fail>" when the expansion fails.
  std::string Expand(const char* pattern, const char* path) {
    FileEntry entry;
    entry.SetPath(path);
    char out[1024];
    size_t length = sizeof out;
    if (!ExpandPattern(fake_.services, pattern, entry, out, &length)) return "<fail>";
    EXPECT_EQ(length, std::strlen(out));
    return std::string(out, length);
  }

  FakeServices fake_;
};

struct WorkedCase {
  const char* pattern;
  const char* file;
  const char* directory;
  const char* network;
};

const char kFile[] = R"(C:\Docs\report.txt)";
const char kDirectory[] = R"(C:\Docs\Sub.d)";
const char kNetwork[] = R"(\\server\share\dir\file.txt)";

const WorkedCase kWorked[] = {
    {"%d", "C", "C", ""},
    {"%D", "C:", "C:", R"(\\server\share)"},
    {"%u", "", "", R"(\\server\share)"},
    {"%p", R"(\Docs\)", R"(\Docs\Sub.d)", R"(\dir\)"},
    {"%P", "/Docs/", "/Docs/Sub.d", "/dir/"},
    {"%n", "report", "Sub", "file"},
    {"%e", ".txt", ".d", ".txt"},
    {"%E", "txt", "d", "txt"},
    {"%s", "1234", "0", "5000000000"},
    {"%?%f", R"(C:\\Docs\\report.txt)", R"(C:\\Docs\\Sub.d)",
     R"(\\\\server\\share\\dir\\file.txt)"},
    {"%?%p%?%p", R"(\\Docs\\\Docs\)", R"(\\Docs\\Sub.d\Docs\Sub.d)", R"(\\dir\\\dir\)"},
    {"%D%p%n%e", R"(C:\Docs\report.txt)", R"(C:\Docs\Sub.dSub.d)",
     R"(\\server\share\dir\file.txt)"},
    {"%f\\r\\n", "C:\\Docs\\report.txt\r\n", "C:\\Docs\\Sub.d\r\n",
     "\\\\server\\share\\dir\\file.txt\r\n"},
    {"100%% %Z\\t\\q\\\\", "100% \tq\\", "100% \tq\\", "100% \tq\\"},
    // Doubling reaches the codes that insert path texts, and never "%P", "%d" or plain text.
    {"%?%D|%u|%P|%d|\\\\|%%", R"(C:||/Docs/|C|\|%)", R"(C:||/Docs/Sub.d|C|\|%)",
     R"(\\\\server\\share|\\\\server\\share|/dir/||\|%)"},
};

TEST_F(ExpandPatternTest, WorkedExamples) {
  fake_.files.AddFile(kFile, 1234);
  fake_.files.AddDirectory(kDirectory);
  fake_.files.AddFile(kNetwork, 5000000000ull);
  for (const WorkedCase& c : kWorked) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(Expand(c.pattern, kFile), c.file);
    EXPECT_EQ(Expand(c.pattern, kDirectory), c.directory);
    EXPECT_EQ(Expand(c.pattern, kNetwork), c.network);
  }
}

TEST_F(ExpandPatternTest, EdgeCases) {
  fake_.files.AddFile(kFile, 1234);
  fake_.files.AddFile(R"(C:\Docs\name.)");
  struct Case {
    const char* pattern;
    const char* path;
    const char* out;
  } const cases[] = {
      {"", kFile, ""},
      {"x", R"(C:\gone.txt)", "<fail>"},
      {"", R"(C:\gone.txt)", "<fail>"},
      {"%f", R"(C:\gone.txt)", "<fail>"},
      {"%i%N%q%s", R"(C:\gone.txt)", "<fail>"},
      {"%S%x%Y%", kFile, ""},
      {"a\\", kFile, "a"},
      {"a%", kFile, "a"},
      {"\\q\\\\", kFile, "q\\"},
      {"%?\\q\\\\", kFile, "q\\"},
      {"%?%?%f", kFile, kFile},
      {"%E|%e", R"(C:\Docs\name.)", "|."},
      {"%s%s", kFile, "12341234"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(Expand(c.pattern, c.path), c.out);
  }
}

TEST_F(ExpandPatternTest, EveryExpansionReadsTheAttributesAfresh) {
  fake_.files.AddFile(kFile, 1234);
  FileEntry entry;
  entry.SetPath(kFile);
  char out[64];
  size_t length = sizeof out;
  ASSERT_TRUE(ExpandPattern(fake_.services, "%s", entry, out, &length));
  EXPECT_EQ(fake_.files.findDataQueries + fake_.files.attributeQueries, 1);
  fake_.files.Remove(kFile);
  std::strcpy(out, "kept");
  length = sizeof out;
  EXPECT_FALSE(ExpandPattern(fake_.services, "%s", entry, out, &length));
  EXPECT_STREQ(out, "kept");
  EXPECT_EQ(length, sizeof out);
}

TEST_F(ExpandPatternTest, FindDataThatASortLoadedAreWrittenOnceWithoutAQuery) {
  fake_.files.AddFile(kFile, 1234);
  FileEntry entry;
  entry.SetPath(kFile);
  ASSERT_TRUE(entry.LoadFindData(fake_.files));  // as the sort by size loads them
  fake_.files.AddFile(kFile, 99);
  char out[64];
  for (const char* size : {"1234", "99"}) {
    SCOPED_TRACE(size);
    size_t length = sizeof out;
    ASSERT_TRUE(ExpandPattern(fake_.services, "%s|%f", entry, out, &length));
    EXPECT_EQ(std::string(out, length), std::string(size) + "|" + kFile);
  }
  EXPECT_EQ(fake_.files.findDataQueries, 2);  // the sort's, then the second expansion's
  EXPECT_EQ(fake_.files.attributeQueries, 0);
}

TEST_F(ExpandPatternTest, FindDataIsLoadedOnlyForTheSizeCode) {
  fake_.files.AddFile(kFile, 1234);
  EXPECT_EQ(Expand("%D%p%n%e%E%f%P%d%u", kFile),
            R"(C:\Docs\report.txttxtC:\Docs\report.txt/Docs/C)");
  EXPECT_EQ(fake_.files.findDataQueries, 0);
  EXPECT_EQ(fake_.files.attributeQueries, 1);
}

TEST_F(ExpandPatternTest, RootWithoutFindDataWritesSizeZero) {
  fake_.files.AddRootDirectory(R"(C:\)");
  EXPECT_EQ(Expand("%s|%D|%p|%n|%e", R"(C:\)"), "0|C:|||");
}

TEST_F(ExpandPatternTest, BoundedOutput) {
  fake_.files.AddFile(kFile, 1234);
  const std::string full = R"(C:\\Docs\\report.txt)";
  for (size_t capacity = 1; capacity <= full.size() + 2; ++capacity) {
    SCOPED_TRACE(capacity);
    FileEntry entry;
    entry.SetPath(kFile);
    char out[64];
    std::memset(out, '#', sizeof out);
    size_t length = capacity;
    ASSERT_TRUE(ExpandPattern(fake_.services, "%?%f", entry, out, &length));
    size_t expected = std::min(full.size(), capacity - 1);
    EXPECT_EQ(length, expected);
    EXPECT_EQ(std::string(out, length), full.substr(0, expected));
    EXPECT_EQ(out[length], '\0');
    EXPECT_EQ(out[capacity], '#');
  }
}

class ExpandPatternPosixTest : public ExpandPatternTest {
 protected:
  ExpandPatternPosixTest() : ExpandPatternTest(PathStyle::kPosix) {}
};

TEST_F(ExpandPatternPosixTest, CodesInThePosixStyle) {
  fake_.files.AddFile("/Docs/report.txt", 1234);
  fake_.files.AddDirectory("/Docs/Sub.d");
  fake_.files.AddFile(R"(/odd\name.txt)", 7);
  struct Case {
    const char* pattern;
    const char* path;
    const char* out;
  } const cases[] = {
      {"%d|%D|%u|%p|%P|%n|%e|%E|%s", "/Docs/report.txt", "|||/Docs/|/Docs/|report|.txt|txt|1234"},
      {"%d|%D|%u|%p|%P|%n|%e|%E|%s", "/Docs/Sub.d", "|||/Docs/Sub.d|/Docs/Sub.d|Sub|.d|d|0"},
      {"%f\\n", "/Docs/report.txt", "/Docs/report.txt\n"},
      {"%?%f|%p|%P", R"(/odd\name.txt)", R"(/odd\\name.txt|/|/)"},
      {"%n", R"(/odd\name.txt)", R"(odd\name)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(Expand(c.pattern, c.path), c.out);
  }
}

// The codes of other path forms, the list's codes and the time, in the Windows style. The
// fixtures: a drive path with a space, a network path, quotes, '%', '#', '&', a non-ASCII
// letter and a Japanese path (UTF-8, the engine's text), a trailing dot, a folder, a bare name.
const char kSpaced[] = R"(C:\Docs\My report.txt)";
const char kQuotes[] = R"(C:\Docs\it's "q".txt)";
const char kSigns[] = R"(C:\Docs\100%#&.txt)";
const char kAccent[] = "C:\\Docs\\caf\xC3\xA9.txt";
const char kJapanese[] =
    "C:\\\xE6\x97\xA5\xE6\x9C\xAC\\\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB.md";  // C:\日本\ファイル.md
const char kDot[] = R"(C:\Docs\name.)";
const char kFolder[] = R"(C:\Docs\Sub)";
const char kWslDollar[] = R"(\\wsl$\Ubuntu\home\ann\a.txt)";
const char kWslLocalhost[] = R"(\\wsl.localhost\Ubuntu\home\ann\a.txt)";
const char kBare[] = R"(C:\plain.txt)";
// 2026-12-22 05:20:54 UTC, in ticks since 1601.
constexpr uint64_t kWriteTime = 134423904540000000ull;

struct CodeCase {
  const char* pattern;
  const char* path;
  const char* out;
};

const CodeCase kWindowsCodes[] = {
    {"%q", kSpaced, R"("C:\Docs\My report.txt")"},
    {"%?%q", kSpaced, R"("C:\\Docs\\My report.txt")"},
    {"%q", kBare, R"(C:\plain.txt)"},
    {"%?%q", kBare, R"(C:\\plain.txt)"},
    {"%q", kQuotes, R"("C:\Docs\it's ""q"".txt")"},
    {"%q", kSigns, R"("C:\Docs\100%#&.txt")"},
    {"%q", kAccent, "C:\\Docs\\caf\xC3\xA9.txt"},
    {"%q", kJapanese, kJapanese},
    {"%?%q", kJapanese,
     "C:\\\\\xE6\x97\xA5\xE6\x9C\xAC\\\\\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB.md"},
    {"%q", "C:\\\xE6\x97\xA5\xE6\x9C\xAC \xE3\x83\x95.md",
     "\"C:\\\xE6\x97\xA5\xE6\x9C\xAC \xE3\x83\x95.md\""},
    {"%q", kDot, R"(C:\Docs\name.)"},
    {"%q", kNetwork, R"(\\server\share\dir\file.txt)"},
    {"%q", R"(C:\a(1).txt)", R"("C:\a(1).txt")"},
    {"%q", R"(C:\x;y=z~)", R"("C:\x;y=z~")"},
    {"%q", "C:\\b`c^d!e+f,g[h]{i}", "\"C:\\b`c^d!e+f,g[h]{i}\""},
    {"%w", kSpaced, "/mnt/c/Docs/My report.txt"},
    {"%w", kNetwork, "//server/share/dir/file.txt"},
    {"%w", kFolder, "/mnt/c/Docs/Sub"},
    {"%w", kJapanese,
     "/mnt/c/\xE6\x97\xA5\xE6\x9C\xAC/\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB.md"},
    {"%?%w", kSigns, "/mnt/c/Docs/100%#&.txt"},
    // A distribution's own files, as Windows serves them, are its paths inside it.
    {"%w", kWslDollar, "/home/ann/a.txt"},
    {"%w", kWslLocalhost, "/home/ann/a.txt"},
    {"%?%w", kWslLocalhost, "/home/ann/a.txt"},
    {"%w", R"(\\WSL.LocalHost\Debian\)", "/"},
    {"%w", R"(\\wsl$\Ubuntu)", "/"},
    {"%w", R"(\\wsl$x\Ubuntu\a.txt)", "//wsl$x/Ubuntu/a.txt"},
    {"%w", R"(\\wsl\Ubuntu\a.txt)", "//wsl/Ubuntu/a.txt"},
    {"%w", R"(\\wsl$)", "//wsl$"},
    {"%m", kWslDollar, "//wsl$/Ubuntu/home/ann/a.txt"},
    {"%f", kWslLocalhost, kWslLocalhost},
    {"%m", kSpaced, "/c/Docs/My report.txt"},
    {"%m", kNetwork, "//server/share/dir/file.txt"},
    {"%m", kAccent, "/c/Docs/caf\xC3\xA9.txt"},
    {"%m", kJapanese,
     "/c/\xE6\x97\xA5\xE6\x9C\xAC/\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB.md"},
    {"%U", kSpaced, "file:///C:/Docs/My%20report.txt"},
    {"%?%U", kSpaced, "file:///C:/Docs/My%20report.txt"},
    {"%U", kNetwork, "file://server/share/dir/file.txt"},
    {"%U", kQuotes, "file:///C:/Docs/it%27s%20%22q%22.txt"},
    {"%U", kSigns, "file:///C:/Docs/100%25%23%26.txt"},
    {"%U", kAccent, "file:///C:/Docs/caf%C3%A9.txt"},
    {"%U", kJapanese, "file:///C:/%E6%97%A5%E6%9C%AC/%E3%83%95%E3%82%A1%E3%82%A4%E3%83%AB.md"},
    {"%U", kDot, "file:///C:/Docs/name."},
    {"%U", kFolder, "file:///C:/Docs/Sub"},
    {"%U", R"(C:\)", "file:///C:/"},
    {"%U", R"(C:\a~b_c-d.e)", "file:///C:/a~b_c-d.e"},
    // Alone, a name is relative to its own folder.
    {"%r", kSpaced, "My report.txt"},
    {"%?%r", kFolder, "Sub"},
    {"%r", kNetwork, "file.txt"},
    {"%r", kJapanese, "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB.md"},
    {"%i/%N", kSpaced, "1/1"},
    {"%t", kSpaced, "2026-12-22 05:20:54"},
    {"%t", kFolder, "2026-12-22 05:20:54"},
    {"%t", R"(C:\)", ""},
    // The last entry ends at its first separator code; "%|" writes nothing itself.
    {"\"%f\"%|, ", kBare, R"("C:\plain.txt")"},
    {"%n%|\\r\\n", kBare, "plain"},
};

TEST_F(ExpandPatternTest, PathFormAndListCodes) {
  for (const char* path : {kSpaced, kQuotes, kSigns, kAccent, kJapanese, kDot, kBare, kNetwork}) {
    fake_.files.AddFile(path, 1234, kWriteTime);
  }
  fake_.files.AddDirectory(kFolder, kWriteTime);
  fake_.files.AddRootDirectory(R"(C:\)");
  fake_.files.AddFile(R"(C:\a(1).txt)");
  fake_.files.AddFile(R"(C:\x;y=z~)");
  fake_.files.AddFile("C:\\b`c^d!e+f,g[h]{i}");
  fake_.files.AddFile(R"(C:\a~b_c-d.e)");
  fake_.files.AddFile(kWslDollar);
  fake_.files.AddFile(kWslLocalhost);
  fake_.files.AddRootDirectory(R"(\\WSL.LocalHost\Debian\)");
  fake_.files.AddRootDirectory(R"(\\wsl$\Ubuntu)");
  fake_.files.AddFile(R"(\\wsl$x\Ubuntu\a.txt)");
  fake_.files.AddFile(R"(\\wsl\Ubuntu\a.txt)");
  fake_.files.AddRootDirectory(R"(\\wsl$)");
  fake_.files.AddFile("C:\\\xE6\x97\xA5\xE6\x9C\xAC \xE3\x83\x95.md");
  for (const CodeCase& c : kWindowsCodes) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.path);
    EXPECT_EQ(Expand(c.pattern, c.path), c.out);
  }
}

// An extended-length path is its drive or network path for every code but %f (and %q, which
// quotes the full path as given).
TEST_F(ExpandPatternTest, ExtendedLengthPathsAreTheirUsualFormButInTheFullPath) {
  const char kCodes[] = "%f|%q|%d|%D|%u|%p|%P|%n%e|%U|%w|%m|%r";
  const struct {
    const char* path;
    bool folder;
    const char* out;
  } cases[] = {
      {R"(\\?\C:\Docs\a b.txt)", false,
       R"(\\?\C:\Docs\a b.txt|"\\?\C:\Docs\a b.txt"|C|C:||\Docs\|/Docs/|a b.txt|)"
       R"(file:///C:/Docs/a%20b.txt|/mnt/c/Docs/a b.txt|/c/Docs/a b.txt|a b.txt)"},
      {R"(\\?\UNC\server\share\dir\a.txt)", false,
       R"(\\?\UNC\server\share\dir\a.txt|\\?\UNC\server\share\dir\a.txt||\\server\share|)"
       R"(\\server\share|\dir\|/dir/|a.txt|file://server/share/dir/a.txt|)"
       R"(//server/share/dir/a.txt|//server/share/dir/a.txt|a.txt)"},
      {R"(\\?\unc\server\share\a.txt)", false,
       R"(\\?\unc\server\share\a.txt|\\?\unc\server\share\a.txt||\\server\share|)"
       R"(\\server\share|\|/|a.txt|file://server/share/a.txt|//server/share/a.txt|)"
       R"(//server/share/a.txt|a.txt)"},
      {R"(\\?\D:\Sub.d)", true,
       R"(\\?\D:\Sub.d|\\?\D:\Sub.d|D|D:||\Sub.d|/Sub.d|Sub.d|file:///D:/Sub.d|)"
       R"(/mnt/d/Sub.d|/d/Sub.d|Sub.d)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    if (c.folder) {
      fake_.files.AddDirectory(c.path);
    } else {
      fake_.files.AddFile(c.path);
    }
    EXPECT_EQ(Expand(kCodes, c.path), c.out);
  }
}

// Expands `pattern` for `path` standing at `place`.
std::string ExpandAt(const Services& services, const char* pattern, const char* path,
                     const ListPlace& place) {
  FileEntry entry;
  entry.SetPath(path);
  char out[512];
  size_t length = sizeof out;
  if (!ExpandPattern(services, pattern, entry, out, &length, &place)) return "<fail>";
  return std::string(out, length);
}

TEST(PatternNeedsTheList, OnlyTheCodesOfTheList) {
  struct Case {
    const char* pattern;
    bool needs;
  } const cases[] = {
      {"%f\\r\\n", false}, {"%i. %f", true},   {"%N", true},    {"%r", true},
      {"%f%|, ", true},    {"%%i %%N", false}, {"\\%i", false}, {"%?%q%U%t%s", false},
      {"100%% %|", true},  {"%", false},       {"", false},     {nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern ? c.pattern : "null");
    EXPECT_EQ(PatternNeedsTheList(c.pattern), c.needs);
  }
}

TEST_F(ExpandPatternTest, ListCodesFollowThePlace) {
  fake_.files.AddFile(kSpaced);
  struct PlaceCase {
    const char* pattern;
    ListPlace place;
    const char* out;
  } const cases[] = {
      {"%i/%N", {2, 5, 0}, "2/5"},
      {"%i/%N", {12, 12, 0}, "12/12"},
      {"%r", {1, 2, 0}, kSpaced},
      {"%r", {1, 2, 3}, R"(Docs\My report.txt)"},
      {"%?%r", {1, 2, 3}, R"(Docs\\My report.txt)"},
      {"%r", {1, 2, 8}, "My report.txt"},
      // The separator part is written after every entry but the last, for the entry it follows.
      {"%n%|, %i", {1, 2, 0}, "My report, 1"},
      {"%n%|, %i", {2, 2, 0}, "My report"},
      {"a%|b%|c", {1, 3, 0}, "abc"},
      {"a%|b%|c", {3, 3, 0}, "a"},
      {"%?%|%f", {1, 2, 0}, R"(C:\\Docs\\My report.txt)"},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(ExpandAt(fake_.services, c.pattern, kSpaced, c.place), c.out);
  }
}

TEST_F(ExpandPatternTest, TimeIsLocalAndLoadsTheFindDataOnce) {
  fake_.files.AddFile(kSpaced, 1, kWriteTime);
  fake_.text.SetTimeZoneOffset(90);
  EXPECT_EQ(Expand("%t|%t|%s", kSpaced), "2026-12-22 06:50:54|2026-12-22 06:50:54|1");
  EXPECT_EQ(fake_.files.findDataQueries, 1);
  EXPECT_EQ(fake_.files.attributeQueries, 0);
  fake_.text.SetTimeZoneOffset(-6 * 60);
  EXPECT_EQ(Expand("%t", kSpaced), "2026-12-21 23:20:54");
  // Leap days and the ends of centuries of the calendar.
  fake_.text.SetTimeZoneOffset(0);
  fake_.files.AddFile(R"(C:\leap)", 0, 133537247990000000ull);
  fake_.files.AddFile(R"(C:\y2k)", 0, 126226944010000000ull);
  EXPECT_EQ(Expand("%t", R"(C:\leap)"), "2024-02-29 23:59:59");
  EXPECT_EQ(Expand("%t", R"(C:\y2k)"), "2000-12-31 00:00:01");
}

// A copy's memo of local times writes a time of a second it keeps from it, and keeps each time
// it converts: the zone changed under it shows only where the second is not kept. Seconds in
// different slots are kept side by side; one kSlots seconds later takes the slot over.
TEST_F(ExpandPatternTest, TimesOfTheSecondTheMemoKeepsAreWrittenFromIt) {
  struct Step {
    uint64_t ticks;
    int zoneMinutes;
    const char* text;
  } const steps[] = {
      {kWriteTime, 90, "2026-12-22 06:50:54"},
      {kWriteTime + 9999999, 0, "2026-12-22 06:50:54"},   // the same second: from the memo
      {kWriteTime + 10000000, 0, "2026-12-22 05:20:55"},  // the next: converted
      {kWriteTime + 10000001, 90, "2026-12-22 05:20:55"},
      {kWriteTime, 90, "2026-12-22 06:50:54"},
      {kWriteTime + 10000000, 90, "2026-12-22 05:20:55"},  // kept beside the first
      {kWriteTime, 0, "2026-12-22 06:50:54"},
      {kWriteTime + LocalTimeMemo::kSlots * 10000000, 0, "2026-12-22 05:21:58"},  // its slot
      {kWriteTime, 0, "2026-12-22 05:20:54"},  // taken over: converted again
      {kWriteTime, 90, "2026-12-22 05:20:54"},
  };
  LocalTimeMemo memo;
  const ListPlace place{1, 1, 0, &memo};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.ticks);
    fake_.files.AddFile(kSpaced, 1, step.ticks);
    fake_.text.SetTimeZoneOffset(step.zoneMinutes);
    FileEntry entry;
    entry.SetPath(kSpaced);
    char out[64];
    size_t length = sizeof out;
    ASSERT_TRUE(ExpandPattern(fake_.services, "%t", entry, out, &length, &place));
    EXPECT_EQ(std::string(out, length), step.text);
  }
  // Without a memo every time is converted.
  EXPECT_EQ(Expand("%t", kSpaced), "2026-12-22 06:50:54");
  fake_.text.SetTimeZoneOffset(0);
  EXPECT_EQ(Expand("%t", kSpaced), "2026-12-22 05:20:54");
}

TEST_F(ExpandPatternTest, PathCodesNeedNoFindData) {
  fake_.files.AddFile(kSpaced);
  EXPECT_NE(Expand("%q%w%m%U%r%i%N%|", kSpaced), "<fail>");
  EXPECT_EQ(fake_.files.findDataQueries, 0);
  EXPECT_EQ(fake_.files.attributeQueries, 1);
  fake_.files.Remove(kSpaced);
  EXPECT_EQ(Expand("%U", kSpaced), "<fail>");
}

TEST_F(ExpandPatternTest, NewCodesAreCutAtTheWriteLimit) {
  fake_.files.AddFile(kSpaced, 1, kWriteTime);
  fake_.files.AddFile(kQuotes, 1, kWriteTime);
  fake_.files.AddFile(kAccent, 1, kWriteTime);
  for (const char* pattern : {"%?%q", "%q", "%w", "%m", "%U", "%?%r", "%t", "%i%N", "%f%|x"}) {
    for (const char* path : {kSpaced, kQuotes, kAccent}) {
      SCOPED_TRACE(std::string(pattern) + " " + path);
      const std::string full = Expand(pattern, path);
      ASSERT_FALSE(full.empty());
      for (size_t capacity = 1; capacity <= full.size() + 2; ++capacity) {
        FileEntry entry;
        entry.SetPath(path);
        char out[256];
        std::memset(out, '#', sizeof out);
        size_t length = capacity;
        ASSERT_TRUE(ExpandPattern(fake_.services, pattern, entry, out, &length));
        size_t expected = std::min(full.size(), capacity - 1);
        ASSERT_EQ(std::string(out, length), full.substr(0, expected)) << capacity;
        ASSERT_EQ(out[length], '\0');
        ASSERT_EQ(out[capacity], '#');
      }
    }
  }
}

const char kPosixSpaced[] = "/home/ann/My report.txt";
const char kPosixQuotes[] = R"(/home/ann/it's "q".txt)";
const char kPosixSigns[] = "/home/ann/100%#&.txt";
const char kPosixAccent[] = "/home/ann/caf\xC3\xA9.txt";
const char kPosixLatin1[] = "/home/ann/caf\xE9\xFF";
const char kPosixDot[] = "/home/ann/name.";
const char kPosixFolder[] = "/home/ann/Sub";
const char kPosixSafe[] = "/home/ann/a=b,c:d@e+f%g-h_i.txt";
const char kPosixBackslash[] = R"(/home/ann/back\slash)";

const CodeCase kPosixCodes[] = {
    {"%q", kPosixSpaced, "'/home/ann/My report.txt'"},
    {"%q", kPosixSafe, kPosixSafe},
    {"%q", kPosixQuotes, R"('/home/ann/it'\''s "q".txt')"},
    {"%?%q", kPosixQuotes, R"('/home/ann/it'\\''s "q".txt')"},
    {"%q", kPosixSigns, "'/home/ann/100%#&.txt'"},
    {"%q", kPosixAccent, "'/home/ann/caf\xC3\xA9.txt'"},
    {"%q", kPosixDot, kPosixDot},
    {"%q", kPosixBackslash, R"('/home/ann/back\slash')"},
    {"%?%q", kPosixBackslash, R"('/home/ann/back\\slash')"},
    {"%w", kPosixSpaced, kPosixSpaced},
    {"%m", kPosixFolder, kPosixFolder},
    {"%?%w", kPosixBackslash, R"(/home/ann/back\\slash)"},
    {"%U", kPosixSpaced, "file:///home/ann/My%20report.txt"},
    {"%U", kPosixQuotes, "file:///home/ann/it%27s%20%22q%22.txt"},
    {"%U", kPosixSigns, "file:///home/ann/100%25%23%26.txt"},
    {"%U", kPosixAccent, "file:///home/ann/caf%C3%A9.txt"},
    // A name's bytes as the file system holds them, UTF-8 or not.
    {"%U", kPosixLatin1, "file:///home/ann/caf%E9%FF"},
    {"%U", kPosixDot, "file:///home/ann/name."},
    {"%U", kPosixFolder, "file:///home/ann/Sub"},
    {"%?%U", kPosixBackslash, "file:///home/ann/back%5Cslash"},
    {"%r", kPosixSpaced, "My report.txt"},
    {"%r", kPosixFolder, "Sub"},
    {"%?%r", kPosixBackslash, R"(back\\slash)"},
    {"%i/%N", kPosixDot, "1/1"},
    {"%t", kPosixFolder, "2026-12-22 05:20:54"},
};

TEST_F(ExpandPatternPosixTest, PathFormAndListCodes) {
  for (const char* path : {kPosixSpaced, kPosixQuotes, kPosixSigns, kPosixAccent, kPosixLatin1,
                           kPosixDot, kPosixSafe, kPosixBackslash}) {
    fake_.files.AddFile(path, 1, kWriteTime);
  }
  fake_.files.AddDirectory(kPosixFolder, kWriteTime);
  for (const CodeCase& c : kPosixCodes) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.path);
    EXPECT_EQ(Expand(c.pattern, c.path), c.out);
  }
}

TEST(PathsPattern, TakesOnlyFullPathsAndFixedText) {
  struct Case {
    const char* pattern;
    bool taken;
  } const cases[] = {
      {"%f\\n", true},       {"%f\\r\\n", true}, {"'%f', ", true}, {"%f%f", true},
      {"100%% %f\\t", true}, {"no path", true},  {"%f\\", true},   {"%f%", true},
      {"%?%f", false},       {"%f %n", false},   {"%t %f", false}, {"%f%|", false},
      {"%f%x", false},       {"%i %f", false},   {"%q", false},    {"%U", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(PathsPattern(c.pattern).ok(), c.taken);
  }
  EXPECT_FALSE(PathsPattern(nullptr).ok());
  std::string many;
  for (size_t i = 0; i < PathsPattern::kMostPaths; ++i) many += "%f";
  EXPECT_TRUE(PathsPattern(many.c_str()).ok());
  EXPECT_FALSE(PathsPattern((many + "%f").c_str()).ok());
  std::string text(PathsPattern::kMostText, 'x');
  EXPECT_TRUE(PathsPattern((text + "%f").c_str()).ok());
  EXPECT_FALSE(PathsPattern((text + "x%f").c_str()).ok());
}

TEST(PathsPattern, WritesWhatTheExpansionWritesWithOneQuery) {
  const char* const patterns[] = {"%f\\n",      "%f\\r\\n",   "'%f', ", "<%f|%f>\\t",
                                  "100%% %f\\", "no path\\n", "%f%"};
  const char* const paths[] = {R"(C:\Docs\report.txt)", R"(\\server\share\dir\file.txt)",
                               R"(\\?\UNC\server\share\a b.txt)", "C:\\ファイル Ωmega café.dat"};
  for (const char* pattern : patterns) {
    const PathsPattern taken(pattern);
    ASSERT_TRUE(taken.ok()) << pattern;
    for (const char* path : paths) {
      SCOPED_TRACE(std::string(pattern) + " on " + path);
      FakeServices fake;
      fake.files.AddFile(path, 7);
      FileEntry entry;
      entry.SetPath(path);
      char expected[1024];
      size_t length = sizeof expected;
      ASSERT_TRUE(ExpandPattern(fake.services, pattern, entry, expected, &length));
      ASSERT_EQ(taken.Length(entry.GetPathLength()), length);
      std::string out(length + 1, '#');
      ASSERT_TRUE(taken.Expand(fake.services, entry, &out[0]));
      EXPECT_EQ(out, std::string(expected, length) + "#");  // nothing written beyond its length
      EXPECT_EQ(fake.files.attributeQueries, 2);            // one each
      EXPECT_EQ(fake.files.findDataQueries, 0);
      // The attributes that the queries ahead kept, and find data a sort loaded, are taken
      // without asking again.
      entry.KeepAttributes(fake.files.GetAttributes(path));
      ASSERT_TRUE(taken.Expand(fake.services, entry, &out[0]));
      ASSERT_TRUE(entry.LoadFindData(fake.files));
      ASSERT_TRUE(taken.Expand(fake.services, entry, &out[0]));
      EXPECT_EQ(out, std::string(expected, length) + "#");
      EXPECT_EQ(fake.files.attributeQueries, 3);
      EXPECT_EQ(fake.files.findDataQueries, 1);
      // A name that is gone fails, writing nothing.
      fake.files.Remove(path);
      std::string untouched(length + 1, '#');
      EXPECT_FALSE(taken.Expand(fake.services, entry, &untouched[0]));
      EXPECT_EQ(untouched, std::string(length + 1, '#'));
    }
  }
}

// A whole list at once is the expansions one after the other, for paths of every length the
// copy of a path treats apart (up to 4, 8, 16, 32, 64 bytes and beyond) and fixed texts before,
// between and after them; nothing is written past the end; a name that is gone stops it there,
// with what came before it written and nothing of it.
TEST(PathsPattern, AllTheEntriesAtOnceAreTheExpansionsOneAfterTheOther) {
  const char* const patterns[] = {
      "%f\\n", "%f", "'%f', ", "<<%f>>\\r\\n", "%f\\t%f\\n", "no path\\n", "a%fbcdefghijklmnopq"};
  std::vector<std::string> paths;
  for (size_t length = 1; length <= 140; ++length) {
    std::string path = "/" + std::to_string(length) + "/";
    while (path.size() < length) path += static_cast<char>('a' + path.size() % 26);
    paths.push_back(path.substr(0, length));
  }
  for (const char* pattern : patterns) {
    SCOPED_TRACE(pattern);
    const PathsPattern taken(pattern);
    ASSERT_TRUE(taken.ok());
    FakeServices fake;
    std::vector<FileEntry> entries(paths.size());
    std::string expected;
    std::vector<size_t> ends;  // where each entry's text ends
    for (size_t i = 0; i < paths.size(); ++i) {
      fake.files.AddFile(paths[i], 3);
      entries[i].SetPath(paths[i].c_str());
      char one[1024];
      size_t length = sizeof one;
      ASSERT_TRUE(ExpandPattern(fake.services, pattern, entries[i], one, &length));
      expected.append(one, length);
      ends.push_back(expected.size());
    }
    const int queries = fake.files.attributeQueries;
    std::string out(expected.size() + 40, '#');
    const uint32_t count = static_cast<uint32_t>(entries.size());
    ASSERT_EQ(taken.ExpandAll(fake.services, entries.data(), count, &out[0]), count);
    EXPECT_EQ(out, expected + std::string(40, '#'));
    EXPECT_EQ(fake.files.attributeQueries - queries, static_cast<int>(count));  // one each
    fake.files.Remove(paths[70]);
    std::string cut(expected.size(), '#');
    ASSERT_EQ(taken.ExpandAll(fake.services, entries.data(), count, &cut[0]), 70u);
    EXPECT_EQ(cut, expected.substr(0, ends[69]) + std::string(expected.size() - ends[69], '#'));
  }
}

}  // namespace
}  // namespace listcraft
