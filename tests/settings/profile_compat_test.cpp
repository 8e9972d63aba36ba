// One settings file serves both platforms. The same writes, made through the host's profile
// calls (the POSIX layer natively, the platform's own calls under Wine), must give the very
// bytes of the committed fixture; and the fixtures, one of them written by hand on Linux, read
// back the same on both.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/module_folders.h"
#include "platform/os_types.h"
#include "platform/profile.h"
#include "settings/pattern_table.h"
#include "settings/settings_file.h"
#include "settings_test_support.h"

namespace listcraft {
namespace {

using namespace testing_support;

std::string DataFile(const char* name) {
  char exe[kMaxPath];
  HostServices(nullptr).folders.GetModulePath(nullptr, exe, sizeof exe);
  return (fs::path(exe).parent_path() / "settings-data" / name).string();
}

TEST(ProfileCompat, WritesGiveTheBytesOfTheFixture) {
  TempFolder folder;
  std::string file = folder.Path("written.ini");
  Profile& profile = HostServices(nullptr).profile;
  const char* f = file.c_str();
  Rect first{-5, 0, 100, 200};
  Rect second{10, 20, 426, 320};
  ASSERT_TRUE(profile.WriteString(f, "General", "LastUsed", "Names"));
  ASSERT_TRUE(profile.WriteStruct(f, "General", "WindowPos", &first, sizeof first));
  ASSERT_TRUE(profile.WriteString(f, "General", "DefaultPattern", "%f\\r\\n"));
  ASSERT_TRUE(profile.WriteString(f, "Patterns", "Full paths", "%f\\r\\n"));
  ASSERT_TRUE(profile.WriteString(f, "Patterns", "a", "b=c"));
  ASSERT_TRUE(profile.WriteString(f, "General", "Version", "3"));
  ASSERT_TRUE(profile.WriteString(f, "patterns", "FULL PATHS", "%n%e\\r\\n"));
  ASSERT_TRUE(profile.WriteString(f, "Patterns", "Quoted", "\"%f\"\\r\\n"));
  ASSERT_TRUE(profile.WriteStruct(f, "General", "WindowPos", &second, sizeof second));
  std::string expected = ReadBytes(DataFile("written_by_profile_calls.ini"));
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(ReadBytes(file), expected);
}

TEST(ProfileCompat, TheWrittenFixtureReadsBack) {
  SettingsFile settings(HostServices(nullptr), DataFile("written_by_profile_calls.ini").c_str());
  char text[kPatternBuffer];
  settings.ReadLastUsed(text, sizeof text, "");
  EXPECT_STREQ(text, "Names");
  settings.ReadDefaultPattern(text, sizeof text, "");
  EXPECT_STREQ(text, "%f\\r\\n");
  EXPECT_EQ(settings.ReadVersion(), 3);
  Rect rect{};
  ASSERT_TRUE(settings.ReadWindowPos(&rect));
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 20);
  EXPECT_EQ(rect.right, 426);
  EXPECT_EQ(rect.bottom, 320);
  PatternTable table;
  ASSERT_TRUE(LoadPatterns(settings, table));
  ASSERT_EQ(table.GetCount(), 3);
  EXPECT_STREQ(table.GetName(0), "Full paths");
  EXPECT_STREQ(table.GetFormat(0), "%n%e\\r\\n");
  EXPECT_STREQ(table.GetFormat(1), "b=c");
  EXPECT_STREQ(table.GetFormat(2), "\"%f\"\\r\\n");
}

TEST(ProfileCompat, AHandEditedLfFileReadsTheSame) {
  SettingsFile settings(HostServices(nullptr), DataFile("hand_edited.ini").c_str());
  char text[kPatternBuffer];
  settings.ReadLastUsed(text, sizeof text, "");
  EXPECT_STREQ(text, "Sorted names");
  EXPECT_TRUE(settings.ReadAlwaysShowDialog());
  EXPECT_EQ(settings.ReadVersion(), -1);
  Rect rect{};
  ASSERT_TRUE(settings.ReadWindowPos(&rect));
  EXPECT_EQ(rect.left, -10);
  EXPECT_EQ(rect.bottom, 500);
  PatternTable table;
  ASSERT_TRUE(LoadPatterns(settings, table));
  ASSERT_EQ(table.GetCount(), 2);
  EXPECT_STREQ(table.GetName(0), "Sorted names");
  EXPECT_STREQ(table.GetFormat(0), "%s%n%e\\r\\n");
  EXPECT_STREQ(table.GetName(1), "Sizes");
  EXPECT_STREQ(table.GetFormat(1), "%n%e\\t%s\\r\\n");
}

}  // namespace
}  // namespace listcraft
