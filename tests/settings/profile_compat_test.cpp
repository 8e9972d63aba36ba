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

namespace listcraft {
namespace {

using namespace testing_support;

// The forms in which a settings file may come from Windows: as written by the profile calls,
// saved again by an editor with a byte order mark (UTF-8 or UTF-16 LE), or with CR-only line
// ends. Each is made from the same CR LF text of ASCII characters.
enum class Form { kCrLf, kUtf8Mark, kUtf16Le, kCrOnly, kUtf16LeCrOnly };

std::string InForm(const std::string& crlf, Form form) {
  std::string text = crlf;
  if (form == Form::kCrOnly || form == Form::kUtf16LeCrOnly) {
    std::string cr;
    for (char c : text) {
      if (c != '\n') cr += c;
    }
    text = cr;
  }
  if (form == Form::kUtf8Mark) return "\xEF\xBB\xBF" + text;
  if (form == Form::kUtf16Le || form == Form::kUtf16LeCrOnly) {
    std::string wide = "\xFF\xFE";
    for (char c : text) {
      wide += c;
      wide += '\0';
    }
    return wide;
  }
  return text;
}

const char* FormName(Form form) {
  switch (form) {
    case Form::kCrLf:
      return "CR LF";
    case Form::kUtf8Mark:
      return "UTF-8 with its mark";
    case Form::kUtf16Le:
      return "UTF-16 LE";
    case Form::kCrOnly:
      return "CR only";
    default:
      return "UTF-16 LE, CR only";
  }
}

constexpr Form kForms[] = {Form::kCrLf, Form::kUtf8Mark, Form::kUtf16Le, Form::kCrOnly,
                           Form::kUtf16LeCrOnly};

const char kStored[] =
    "[General]\r\nVersion=7\r\nDefaultPattern=%n%e\\r\\n\r\n"
    "[Patterns]\r\nFull paths=%f\\r\\n\r\nNames=%n\r\n";

TEST(ProfileCompat, EveryFormOfTheFileReadsTheSame) {
  for (Form form : kForms) {
    SCOPED_TRACE(FormName(form));
    TempFolder folder;
    std::string file = folder.Path("Lstcraft.ini");
    WriteBytes(file, InForm(kStored, form));
    SettingsFile settings(HostServices(nullptr), file.c_str());
    EXPECT_EQ(settings.ReadVersion(), 7);
    char text[kPatternBuffer];
    settings.ReadDefaultPattern(text, sizeof text, "");
    EXPECT_STREQ(text, "%n%e\\r\\n");
    PatternTable table;
    ASSERT_TRUE(LoadPatterns(settings, table));
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_STREQ(table.GetName(0), "Full paths");
    EXPECT_STREQ(table.GetFormat(0), "%f\\r\\n");
    EXPECT_STREQ(table.GetName(1), "Names");
    EXPECT_STREQ(table.GetFormat(1), "%n");
  }
}

// A write keeps the file's encoding (UTF-16 stays UTF-16; the UTF-8 mark as the platform keeps
// it) and leaves CR LF line ends, giving the bytes that the platform's own calls give.
TEST(ProfileCompat, WritesKeepTheFormOfTheFile) {
  const char kAfter[] =
      "[General]\r\nVersion=8\r\nDefaultPattern=%n%e\\r\\n\r\n"
      "[Patterns]\r\nFull paths=%f\\r\\n\r\nNames=%n\r\nSizes=%s\r\n";
  for (Form form : kForms) {
    SCOPED_TRACE(FormName(form));
    TempFolder folder;
    std::string file = folder.Path("Lstcraft.ini");
    WriteBytes(file, InForm(kStored, form));
    ASSERT_TRUE(HostServices(nullptr).profile.WriteString(file.c_str(), "General", "Version", "8"));
    ASSERT_TRUE(HostServices(nullptr).profile.WriteString(file.c_str(), "Patterns", "Sizes", "%s"));
    Form written = form == Form::kCrOnly          ? Form::kCrLf
                   : form == Form::kUtf16LeCrOnly ? Form::kUtf16Le
                                                  : form;
    EXPECT_EQ(ReadBytes(file), InForm(kAfter, written));
  }
}

}  // namespace
}  // namespace listcraft
