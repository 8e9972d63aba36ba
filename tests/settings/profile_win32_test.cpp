// The platform's profile calls as the settings store uses them: the update lock that a merge
// and a save hold over several calls, the check of a file that cannot be read, and the store's
// UTF-8 against the file's ANSI code page.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/profile.h"
#include "platform/services.h"
#include "settings/pattern_table.h"
#include "settings/settings_file.h"
#include "settings/user_setup.h"
#include "settings_test_support.h"

namespace listcraft {
namespace {

using namespace testing_support;

// Threads that each read a counter and write it back one higher, under the update lock: none
// falls between another's read and write, so no increment is lost. The lock is the session's
// named mutex, so other processes are held off the same way.
TEST(ProfileWin32, TheUpdateLockSerialisesReadModifyWrites) {
  TempFolder folder;
  std::string file = folder.Path("Lstcraft.ini");
  WriteBytes(file, "[General]\r\nCounter=0\r\n");
  Profile& profile = HostServices(nullptr).profile;
  constexpr int kThreads = 6;
  constexpr int kEach = 15;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) {
        ProfileUpdateLock lock(profile, file.c_str());
        ProfileUpdateLock nested(profile, file.c_str());  // the calls nest in a thread
        int value = profile.GetInt(file.c_str(), "General", "Counter", -1000);
        Sleep(0);
        profile.WriteString(file.c_str(), "General", "Counter", std::to_string(value + 1).c_str());
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(profile.GetInt(file.c_str(), "General", "Counter", -1), kThreads * kEach);
}

// Another program holding a file with share mode 0 makes the profile calls answer as for an
// empty file. The store tells the two apart: such a file is no load, is never saved over from
// one, and no merge reads it as a user at no version. (The hold is a handle of the test itself:
// the share check is the same for every handle of every process.)
TEST(ProfileWin32, AFileHeldExclusivelyIsNeitherLoadedNorSavedOverNorMergedInto) {
  TempFolder folder;
  const std::string user = folder.Path("Lstcraft.ini");
  const std::string update = folder.Path("newpatterns.ini");
  const std::string userText = "[General]\r\nVersion=2\r\n[Patterns]\r\nMine=%n\r\n";
  WriteBytes(user, userText);
  WriteBytes(update, "[General]\r\nVersion=3\r\n[Patterns]\r\n1Mine=%f\r\n3New=%s\r\n");
  const Services services = HostServices(nullptr);
  const SettingsFile settings(services, user.c_str());
  auto hold = [](const std::string& path) {
    return CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  HANDLE held = hold(user);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  PatternTable table;
  LoadReport report;
  EXPECT_FALSE(LoadPatterns(settings, table, &report));
  EXPECT_EQ(table.GetCount(), 0);
  EXPECT_FALSE(report.problem.empty());
  ASSERT_TRUE(table.Add("Other", "%f"));
  std::string why;
  EXPECT_FALSE(SavePatterns(settings, table, &why));
  EXPECT_EQ(why, report.problem);
  EXPECT_EQ(MergeNewPatterns(services, user.c_str(), update.c_str(), &why), MergeResult::kFailed);
  EXPECT_EQ(why.rfind("cannot read " + user + ": ", 0), 0u) << why;
  CloseHandle(held);
  EXPECT_EQ(ReadBytes(user), userText);

  held = hold(update);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(MergeNewPatterns(services, user.c_str(), update.c_str(), &why), MergeResult::kFailed);
  EXPECT_EQ(why.rfind("cannot read " + update + ": ", 0), 0u) << why;
  CloseHandle(held);
  EXPECT_EQ(ReadBytes(user), userText);

  // Let go, the same merge takes only the newer pattern, and the user's own stays.
  EXPECT_EQ(MergeNewPatterns(services, user.c_str(), update.c_str(), &why), MergeResult::kMerged);
  table.Clear();
  ASSERT_TRUE(LoadPatterns(settings, table));
  ASSERT_EQ(table.GetCount(), 2);
  EXPECT_STREQ(table.GetFormat(0), "%n");
  EXPECT_STREQ(table.GetName(1), "New");
}

TEST(ProfileWin32, CheckFileTellsAFolderFromAMissingFile) {
  TempFolder folder;
  WriteBytes(folder.Path("regular.ini"), "[General]\r\n");
  fs::create_directories(folder.root() / "folder.ini");
  std::string why;
  EXPECT_EQ(HostServices(nullptr).profile.CheckFile(folder.Path("regular.ini").c_str(), &why),
            Profile::FileState::kReadable);
  EXPECT_EQ(HostServices(nullptr).profile.CheckFile(folder.Path("missing.ini").c_str(), &why),
            Profile::FileState::kMissing);
  EXPECT_EQ(HostServices(nullptr).profile.CheckFile(folder.Path("none\\missing.ini").c_str(), &why),
            Profile::FileState::kMissing);
  EXPECT_EQ(HostServices(nullptr).profile.CheckFile(folder.Path("folder.ini").c_str(), &why),
            Profile::FileState::kUnusable);
  EXPECT_EQ(why, "it is a folder");
}

// Every character of Windows-1252 from the space up, '=' aside (it would end the name), as a
// name and a pattern of an ANSI file: loaded in UTF-8, saved back to the very same bytes.
TEST(ProfileWin32, AnAnsiFileLoadsInUtf8AndSavesBackToTheSameBytes) {
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP();
  std::string every;
  for (int byte = 0x21; byte <= 0xFF; ++byte) {
    if (byte != '=' && byte != ';' && byte != '[') every += static_cast<char>(byte);
  }
  TempFolder folder;
  const std::string path = folder.Path("Lstcraft.ini");
  const std::string file = "[General]\r\nLastUsed=" + every +
                           "\r\nDefaultPattern=\xAB %n \xBB\r\n" + "[Patterns]\r\n" + every + "=" +
                           every + "\r\nCaf\xE9=\x80 %s\r\n";
  WriteBytes(path, file);
  SettingsFile settings(HostServices(nullptr), path.c_str());
  PatternTable table;
  ASSERT_TRUE(LoadPatterns(settings, table));
  ASSERT_EQ(table.GetCount(), 2);
  EXPECT_STREQ(table.GetName(1), "Café");
  EXPECT_STREQ(table.GetFormat(1), "€ %s");
  // The upper half in UTF-8: two or three bytes each, so the name is longer than its bytes.
  EXPECT_EQ(std::string(table.GetFormat(0)).substr(0, 3), "!\"#");
  EXPECT_GT(std::strlen(table.GetName(0)), every.size());
  char pattern[kStoredTextBuffer];
  settings.ReadDefaultPattern(pattern, sizeof pattern, kDefaultPattern);
  EXPECT_STREQ(pattern, "« %n »");
  char lastUsed[kStoredTextBuffer];
  settings.ReadLastUsed(lastUsed, sizeof lastUsed, "");
  EXPECT_STREQ(lastUsed, table.GetName(0));

  EXPECT_TRUE(SavePatterns(settings, table));
  ASSERT_TRUE(settings.WriteLastUsed(lastUsed));
  ASSERT_TRUE(settings.WriteDefaultPattern(pattern));
  EXPECT_EQ(ReadBytes(path), file);
}

// Characters that Windows-1252 lacks are refused rather than written as '?' or as the
// look-alike that the platform's best-fit mapping would choose ('a' for U+0101).
TEST(ProfileWin32, ACharacterTheAnsiCodePageLacksIsNeverWritten) {
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP();
  TempFolder folder;
  const std::string path = folder.Path("Lstcraft.ini");
  const std::string file = "[General]\r\nDefaultPattern=%f\r\n[Patterns]\r\nKept=\xAB %n \xBB\r\n";
  WriteBytes(path, file);
  SettingsFile settings(HostServices(nullptr), path.c_str());
  for (const char* text : {"→ %n « »", "日本", "📄 notes", "\xC4\x81", "Привет"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(settings.CanHold(text));
    EXPECT_FALSE(WritePattern(settings, text, "%n"));
    EXPECT_FALSE(WritePattern(settings, "Kept", text));
    EXPECT_FALSE(settings.WriteDefaultPattern(text));
    EXPECT_EQ(ReadBytes(path), file);
  }
  EXPECT_TRUE(settings.CanHold("« %n » café €"));
}

}  // namespace
}  // namespace listcraft
