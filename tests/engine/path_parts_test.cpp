// DecomposePath and NormalizeDirectory in both path styles.
#include "engine/path_parts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/fake/fake_services.h"

namespace listcraft {
namespace {

struct SplitCase {
  const char* path;
  bool directory;
  const char* root;
  const char* dir;
  const char* name;
  const char* ext;
};

const SplitCase kWindowsCases[] = {
    {R"(C:\Docs\report.txt)", false, "C:", R"(\Docs\)", "report", ".txt"},
    {R"(C:\report.txt)", false, "C:", R"(\)", "report", ".txt"},
    {R"(C:\Docs\archive.tar.gz)", false, "C:", R"(\Docs\)", "archive.tar", ".gz"},
    {R"(C:\Docs\.profile)", false, "C:", R"(\Docs\)", ".profile", ""},
    {R"(C:\Docs\name.)", false, "C:", R"(\Docs\)", "name", "."},
    {R"(C:\Tools.old\README)", false, "C:", R"(\Tools.old\)", "README", ""},
    {R"(C:\Docs\Sub)", true, "C:", R"(\Docs\Sub)", "", ""},
    {R"(C:\Docs\Sub.d)", true, "C:", R"(\Docs\Sub.d)", "", ""},
    {R"(C:\)", true, "C:", "", "", ""},
    {R"(\\server\share\dir\file.txt)", false, R"(\\server\share)", R"(\dir\)", "file", ".txt"},
    {R"(\\server\share)", true, R"(\\server\share)", "", "", ""},
    {R"(\\server)", true, R"(\\server)", "", "", ""},
    {"C:/Docs//x/report.txt", false, "C:", R"(\Docs\x\)", "report", ".txt"},
    {R"(C:\\\Docs\report.txt)", false, "C:", R"(\Docs\)", "report", ".txt"},
    {"C:report.txt", false, "C:", "", "report", ".txt"},
    {R"(\Docs\report.txt)", false, "", R"(\Docs\)", "report", ".txt"},
    {R"(Docs\report.txt)", false, "", R"(Docs\)", "report", ".txt"},
    {"//server/share/f.txt", false, "", R"(\server\share\)", "f", ".txt"},
    // Further rows: a bare double backslash, an accented drive letter, a digit before ':'.
    {R"(\\)", true, R"(\\)", "", "", ""},
    {"\xC9:\\x.txt", false, "\xC9:", R"(\)", "x", ".txt"},
    {R"(1:\x.txt)", false, "", R"(1:\)", "x", ".txt"},
    {R"(C:\Docs\Sub\)", true, "C:", R"(\Docs\Sub)", "", ""},
};

const SplitCase kPosixCases[] = {
    {"/Docs/report.txt", false, "", "/Docs/", "report", ".txt"},
    {"/report.txt", false, "", "/", "report", ".txt"},
    {"/Docs/archive.tar.gz", false, "", "/Docs/", "archive.tar", ".gz"},
    {"/Docs/.profile", false, "", "/Docs/", ".profile", ""},
    {"/Docs/name.", false, "", "/Docs/", "name", "."},
    {"/Tools.old/README", false, "", "/Tools.old/", "README", ""},
    {"/Docs/Sub", true, "", "/Docs/Sub", "", ""},
    {"/Docs/Sub.d", true, "", "/Docs/Sub.d", "", ""},
    {"/", true, "", "", "", ""},
    {"//server/share/f.txt", false, "", "/server/share/", "f", ".txt"},
    {"/Docs//x///report.txt", false, "", "/Docs/x/", "report", ".txt"},
    {"Docs/report.txt", false, "", "Docs/", "report", ".txt"},
    {"report.txt", false, "", "", "report", ".txt"},
    // Neither a drive nor a backslash means anything here.
    {"C:report.txt", false, "", "", "C:report", ".txt"},
    {R"(/a\b/c\d.txt)", false, "", R"(/a\b/)", R"(c\d)", ".txt"},
    {R"(\\server\share)", false, "", "", R"(\\server\share)", ""},
};

void CheckCases(PathStyle style, const SplitCase* cases, size_t n) {
  FakeServices fake(style);
  for (size_t i = 0; i < n; ++i) {
    const SplitCase& c = cases[i];
    if (c.directory) {
      fake.files.AddDirectory(c.path);
    } else {
      fake.files.AddFile(c.path);
    }
  }
  for (size_t i = 0; i < n; ++i) {
    const SplitCase& c = cases[i];
    SCOPED_TRACE(c.path);
    PathParts parts;
    ASSERT_TRUE(DecomposePath(fake.services, c.path, &parts, true));
    EXPECT_STREQ(parts.root, c.root);
    EXPECT_STREQ(parts.directory, c.dir);
    EXPECT_STREQ(parts.name, c.name);
    EXPECT_STREQ(parts.extension, c.ext);
  }
}

TEST(DecomposePath, WindowsWorkedExamples) {
  CheckCases(PathStyle::kWindows, kWindowsCases, std::size(kWindowsCases));
}

TEST(DecomposePath, PosixStyle) {
  CheckCases(PathStyle::kPosix, kPosixCases, std::size(kPosixCases));
}

TEST(DecomposePath, WithoutTheCheckADirectoryIsSplitAsAFile) {
  FakeServices fake;
  fake.files.AddDirectory(R"(C:\Docs\Sub)");
  PathParts parts;
  ASSERT_TRUE(DecomposePath(fake.services, R"(C:\Docs\Sub)", &parts, false));
  EXPECT_STREQ(parts.directory, R"(\Docs\)");
  EXPECT_STREQ(parts.name, "Sub");
  EXPECT_EQ(fake.files.attributeQueries, 0);
  // Nor does a path that exists nowhere fail then.
  EXPECT_TRUE(DecomposePath(fake.services, R"(C:\nowhere\x.y)", &parts, false));
}

TEST(DecomposePath, UnreadableAttributesFailAndTouchNoOutput) {
  FakeServices fake;
  fake.files.AddFile(R"(C:\locked.txt)");
  fake.files.FailPath(R"(C:\locked.txt)");
  for (const char* path : {R"(C:\missing.txt)", R"(C:\locked.txt)"}) {
    SCOPED_TRACE(path);
    PathParts parts;
    std::memset(&parts, '#', sizeof parts);
    EXPECT_FALSE(DecomposePath(fake.services, path, &parts, true));
    for (size_t i = 0; i < sizeof parts; ++i) {
      ASSERT_EQ(reinterpret_cast<const char*>(&parts)[i], '#');
    }
  }
}

TEST(DecomposePath, OnlyThePresentOutputsAreWritten) {
  FakeServices fake;
  char name[kMaxNameBytes] = "untouched";
  char ext[kMaxNameBytes];
  ASSERT_TRUE(DecomposePath(fake.services, R"(C:\a\b.c)", nullptr, nullptr, nullptr, ext, false));
  EXPECT_STREQ(ext, ".c");
  EXPECT_STREQ(name, "untouched");
}

// Every name the platforms take is split whole; only a part beyond the name buffer is cut.
TEST(DecomposePath, LongPartsAreWholeUpToTheNameBuffer) {
  FakeServices fake;
  std::string root = "\\\\" + std::string(300, 's');  // a network root longer than MAX_PATH
  PathParts parts;
  ASSERT_TRUE(DecomposePath(fake.services, root.c_str(), &parts, false));
  EXPECT_EQ(std::string(parts.root), root);
  std::string cjk;
  for (int i = 0; i < 250; ++i) cjk += "\xE6\x97\xA5";
  std::string name = "C:\\" + cjk + "\\" + std::string(300, 'n') + ".txt";
  ASSERT_TRUE(DecomposePath(fake.services, name.c_str(), &parts, false));
  EXPECT_EQ(std::string(parts.directory), "\\" + cjk + "\\");
  EXPECT_EQ(std::strlen(parts.name), 300u);
  EXPECT_STREQ(parts.extension, ".txt");
  std::string huge = "C:\\" + std::string(5000, 'h');
  ASSERT_TRUE(DecomposePath(fake.services, huge.c_str(), &parts, false));
  EXPECT_EQ(std::strlen(parts.name), kMaxNameBytes - 1);
}

TEST(NormalizeDirectory, RunsOfSeparatorsAndTheEndPosition) {
  struct Case {
    PathStyle style;
    const char* source;
    int end;  // -1: none
    const char* out;
  } const cases[] = {
      {PathStyle::kWindows, R"(\\a//b\/c\\)", -1, R"(\a\b\c)"},
      {PathStyle::kWindows, R"(a\b\name)", 4, R"(a\b\)"},
      {PathStyle::kWindows, R"(\\\x)", 3, R"(\)"},
      {PathStyle::kWindows, "", -1, ""},
      {PathStyle::kPosix, R"(//a\\b//c/)", -1, R"(/a\\b/c)"},
      {PathStyle::kPosix, "a//b//name", 6, "a/b/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    char out[kMaxPath];
    ASSERT_TRUE(NormalizeDirectory(c.style, c.source, out, sizeof out,
                                   c.end < 0 ? nullptr : c.source + c.end));
    EXPECT_STREQ(out, c.out);
  }
}

TEST(NormalizeDirectory, NeverWritesPastItsCapacity) {
  // A pending separator and the character behind it must not both pass the limit.
  for (size_t capacity = 1; capacity <= 8; ++capacity) {
    SCOPED_TRACE(capacity);
    char out[16];
    std::memset(out, '#', sizeof out);
    ASSERT_TRUE(NormalizeDirectory(PathStyle::kWindows, R"(ab\\cd\e\f)", out, capacity));
    EXPECT_EQ(std::strlen(out), capacity - 1);
    EXPECT_EQ(std::string(out), std::string(R"(ab\cd\e\f)").substr(0, capacity - 1));
    EXPECT_EQ(out[capacity], '#');
  }
}

TEST(NormalizeDirectory, NullSourceFailsNullOutputSucceeds) {
  char out[4] = "xyz";
  EXPECT_FALSE(NormalizeDirectory(PathStyle::kWindows, nullptr, out, sizeof out));
  EXPECT_STREQ(out, "xyz");
  EXPECT_TRUE(NormalizeDirectory(PathStyle::kWindows, "a\\b", nullptr, 10));
  EXPECT_TRUE(NormalizeDirectory(PathStyle::kWindows, "a\\b", out, 0));
  EXPECT_STREQ(out, "xyz");
}

}  // namespace
}  // namespace listcraft
