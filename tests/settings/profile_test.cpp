// The host's profile calls on real files: the POSIX layer natively, the platform's own calls
// under Wine. Both must give these answers, so that one settings file serves both.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/os_types.h"
#include "platform/services.h"
#include "platform/profile.h"
#include "settings_test_support.h"

namespace listcraft {
namespace {

using namespace testing_support;

class HostProfileTest : public ::testing::Test {
 protected:
  std::string File() const { return folder_.Path("test.ini"); }
  Profile& profile_ = HostServices(nullptr).profile;
  TempFolder folder_;
};

TEST_F(HostProfileTest, MissingFileReadsDefaults) {
  char out[16];
  EXPECT_EQ(profile_.GetString(File().c_str(), "General", "LastUsed", "dflt", out, sizeof out), 4u);
  EXPECT_STREQ(out, "dflt");
  EXPECT_EQ(profile_.GetInt(File().c_str(), "General", "Version", -1), -1);
  EXPECT_EQ(profile_.GetSection(File().c_str(), "Patterns", out, sizeof out), 0u);
  EXPECT_EQ(std::string(out, 2), std::string("\0\0", 2));
  Rect rect{};
  EXPECT_FALSE(profile_.GetStruct(File().c_str(), "General", "WindowPos", &rect, sizeof rect));
}

TEST_F(HostProfileTest, WriteCreatesTheFileButNoFolder) {
  EXPECT_TRUE(profile_.WriteString(File().c_str(), "General", "LastUsed", "Names"));
  EXPECT_EQ(ReadBytes(File()), "[General]\r\nLastUsed=Names\r\n");
  std::string deep = folder_.Path("no-such-folder/test.ini");
  EXPECT_FALSE(profile_.WriteString(deep.c_str(), "General", "LastUsed", "Names"));
  EXPECT_FALSE(fs::exists(folder_.root() / "no-such-folder"));
}

TEST_F(HostProfileTest, ReplacesKeysWithoutRegardToCaseAndAppendsNewOnesToTheirSection) {
  WriteBytes(File(), "[General]\r\nLastUsed=a\r\n[Patterns]\r\nx=1\r\n");
  ASSERT_TRUE(profile_.WriteString(File().c_str(), "general", "LASTUSED", "b"));
  ASSERT_TRUE(profile_.WriteString(File().c_str(), "General", "Version", "2"));
  ASSERT_TRUE(profile_.WriteString(File().c_str(), "Patterns", "y", "2"));
  EXPECT_EQ(ReadBytes(File()),
            "[General]\r\nLastUsed=b\r\nVersion=2\r\n[Patterns]\r\nx=1\r\ny=2\r\n");
}

TEST_F(HostProfileTest, DeletingASectionTakesAllItsLines) {
  WriteBytes(File(), "[General]\r\nVersion=2\r\n[Patterns]\r\nx=1\r\ny=2\r\n[Tail]\r\nz=3\r\n");
  ASSERT_TRUE(profile_.WriteString(File().c_str(), "Patterns", nullptr, nullptr));
  EXPECT_EQ(ReadBytes(File()), "[General]\r\nVersion=2\r\n[Tail]\r\nz=3\r\n");
}

TEST_F(HostProfileTest, SectionWritesReplaceTheLinesInPlace) {
  WriteBytes(File(),
             "[General]\r\nVersion=1\r\n[Patterns]\r\nold=1\r\n; c\r\nx=2\r\n[Other]\r\nz=1\r\n");
  ASSERT_TRUE(profile_.WriteSection(File().c_str(), "patterns", "b=2\0a=1\0=e\0"));
  EXPECT_EQ(ReadBytes(File()),
            "[General]\r\nVersion=1\r\n[Patterns]\r\nb=2\r\na=1\r\n=e\r\n[Other]\r\nz=1\r\n");
  ASSERT_TRUE(profile_.WriteSection(File().c_str(), "New", "k=v\0"));
  ASSERT_TRUE(profile_.WriteSection(File().c_str(), "Patterns", ""));
  EXPECT_EQ(ReadBytes(File()),
            "[General]\r\nVersion=1\r\n[Patterns]\r\n[Other]\r\nz=1\r\n[New]\r\nk=v\r\n");
  EXPECT_FALSE(profile_.WriteSection(File().c_str(), "Patterns", "a=1\0b=\r\n[X]\0"));
  std::string fresh = folder_.Path("fresh.ini");
  ASSERT_TRUE(profile_.WriteSection(fresh.c_str(), "Patterns", "k=v\0"));
  EXPECT_EQ(ReadBytes(fresh), "[Patterns]\r\nk=v\r\n");
}

TEST_F(HostProfileTest, SectionReadsLfFilesAndCutsAsThePlatformDoes) {
  WriteBytes(File(), "[Patterns]\na=b=c\n=x\nb=\nplain\n; comment\n\n[Other]\nk=v\n");
  char out[64];
  size_t n = profile_.GetSection(File().c_str(), "Patterns", out, sizeof out);
  EXPECT_EQ(std::string(out, n + 1), std::string("a=b=c\0=x\0b=\0plain\0\0", 19));
  n = profile_.GetSection(File().c_str(), "Patterns", out, 9);
  EXPECT_EQ(n, 7u);
  EXPECT_EQ(std::string(out, 9), std::string("a=b=c\0=\0\0", 9));
}

// How a read of a two-line section counts at every size around the fit, as Wine's call does.
TEST_F(HostProfileTest, SectionReadCountsAsThePlatformAtTheEdgeOfTheBuffer) {
  WriteBytes(File(), "[P]\r\na=b=c\r\n=x\r\n");
  struct Case {
    size_t size;
    size_t result;
    std::string list;
  };
  const Case cases[] = {
      {8, 6, std::string("a=b=c\0\0", 7)},       {9, 7, std::string("a=b=c\0=\0\0", 9)},
      {10, 8, std::string("a=b=c\0=x\0\0", 10)}, {11, 9, std::string("a=b=c\0=x\0\0", 10)},
      {12, 9, std::string("a=b=c\0=x\0\0", 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    char out[32];
    std::memset(out, 'Z', sizeof out);
    EXPECT_EQ(profile_.GetSection(File().c_str(), "P", out, c.size), c.result);
    EXPECT_EQ(std::string(out, c.list.size()), c.list);
    EXPECT_EQ(out[c.size], 'Z');
  }
}

// A '[' line without its ']' opens no section: it is a line of the section it stands in.
TEST_F(HostProfileTest, UnclosedSectionHeaderIsALineOfItsSection) {
  WriteBytes(File(), "[Patterns]\r\nx=1\r\n[broken\r\ny=2\r\n[Other]\r\nz=3\r\n");
  char out[64];
  EXPECT_EQ(profile_.GetString(File().c_str(), "Patterns", "y", "-", out, sizeof out), 1u);
  EXPECT_STREQ(out, "2");
  EXPECT_EQ(profile_.GetString(File().c_str(), "broken", "y", "-", out, sizeof out), 1u);
  EXPECT_STREQ(out, "-");
  size_t n = profile_.GetSection(File().c_str(), "Patterns", out, sizeof out);
  EXPECT_EQ(std::string(out, n), std::string("x=1\0[broken\0y=2\0", 16));
}

TEST_F(HostProfileTest, IntegersReadAsThePlatformReadsThem) {
  WriteBytes(File(),
             "[G]\r\na=7\r\nb=-5\r\nc= 12x\r\nd=abc\r\nf=0x10\r\ng=\r\nh=+4\r\n"
             "q=\"3\"\r\nr='9'\r\n");
  struct Case {
    const char* key;
    int32_t expected;
  };
  const Case cases[] = {{"a", 7},
                        {"b", -5},
                        {"c", 12},
                        {"d", 0},
                        {"f", 16},
                        {"g", -1},
                        {"h", 4},
                        {"missing", -1},
                        // Quotes are taken off as for a text value.
                        {"q", 3},
                        {"r", 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(profile_.GetInt(File().c_str(), "G", c.key, -1), c.expected);
  }
}

TEST_F(HostProfileTest, StructsRoundTripAndDamagedOnesAreRefused) {
  Rect rect{1, -2, 300, 400};
  ASSERT_TRUE(profile_.WriteStruct(File().c_str(), "General", "WindowPos", &rect, sizeof rect));
  EXPECT_EQ(ReadBytes(File()), "[General]\r\nWindowPos=01000000FEFFFFFF2C01000090010000BA\r\n");
  Rect back{};
  ASSERT_TRUE(profile_.GetStruct(File().c_str(), "General", "WindowPos", &back, sizeof back));
  EXPECT_EQ(std::memcmp(&rect, &back, sizeof rect), 0);

  unsigned char small[8];
  EXPECT_FALSE(profile_.GetStruct(File().c_str(), "General", "WindowPos", small, sizeof small));
  WriteBytes(File(), "[General]\r\nWindowPos=01000000FEFFFFFF2C01000090010000BB\r\n");
  Rect untouched{9, 9, 9, 9};
  EXPECT_FALSE(
      profile_.GetStruct(File().c_str(), "General", "WindowPos", &untouched, sizeof untouched));
  EXPECT_EQ(untouched.left, 9);
  EXPECT_EQ(untouched.bottom, 9);
}

TEST_F(HostProfileTest, ReadOnlyFileIsNotWrittenAndStaysWhole) {
#ifdef _WIN32
  // Wine run by root writes read-only files; Windows and the POSIX layer never do.
  if (WritesIgnorePermissions(folder_)) GTEST_SKIP() << "this platform writes read-only files";
#endif
  const std::string before = "[General]\r\nVersion=1\r\n";
  WriteBytes(File(), before);
  MakeReadOnly(File());
  EXPECT_FALSE(profile_.WriteString(File().c_str(), "General", "Version", "2"));
  EXPECT_EQ(ReadBytes(File()), before);
  char out[8];
  profile_.GetString(File().c_str(), "General", "Version", "", out, sizeof out);
  EXPECT_STREQ(out, "1");
}

TEST_F(HostProfileTest, ValuesWithLineBreaksAreRefused) {
  EXPECT_FALSE(profile_.WriteString(File().c_str(), "General", "LastUsed", "a\r\n[Patterns]"));
  EXPECT_FALSE(fs::exists(File()));
}

}  // namespace
}  // namespace listcraft
