// ExpandPattern: every code, escape and the doubling switch, bounded output, both path styles.
#include "engine/pattern.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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
  fake_.files.Remove(kFile);
  std::strcpy(out, "kept");
  length = sizeof out;
  EXPECT_FALSE(ExpandPattern(fake_.services, "%s", entry, out, &length));
  EXPECT_STREQ(out, "kept");
  EXPECT_EQ(length, sizeof out);
  EXPECT_EQ(fake_.files.findDataQueries, 1);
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

}  // namespace
}  // namespace listcraft
