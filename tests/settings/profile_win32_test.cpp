// The platform's profile calls as the settings store uses them: the update lock that a merge
// and a save hold over several calls, the check of a file that cannot be read, and the store's
// UTF-8 against the file's form: ANSI, UTF-16 LE, UTF-8 with its mark.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/profile.h"
#include "platform/services.h"
#include "platform/win32/profile_form.h"
#include "platform/win32/wide_text.h"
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

// The UTF-16 LE bytes of a wide text, after the byte-order mark.
std::string Utf16File(const std::wstring& text) {
  std::string bytes = "\xFF\xFE";
  for (wchar_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>((unit >> 8) & 0xFF));
  }
  return bytes;
}

// A write of a character that Windows-1252 lacks (which the code page would store as '?' or as
// the look-alike of a best-fit mapping, 'a' for U+0101) turns the whole file into UTF-16 LE,
// once, atomically: every line already there reads as before, and the new text reads whole.
TEST(ProfileWin32, AWriteOfACharacterTheAnsiCodePageLacksTurnsTheFileIntoUtf16) {
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP();
  std::string every;
  for (int byte = 0x21; byte <= 0xFF; ++byte) {
    if (byte != '=' && byte != ';' && byte != '[') every += static_cast<char>(byte);
  }
  const std::string file = "[General]\r\nLastUsed=" + every +
                           "\r\nDefaultPattern=%f\r\n[Patterns]\r\nKept=\xAB %n \xBB\r\n" + every +
                           "=" + every + "\r\n";
  for (const char* text : {"→ %n « »", "日本", "📄 notes", "\xC4\x81", "Привет"}) {
    SCOPED_TRACE(text);
    TempFolder folder;
    const std::string path = folder.Path("Lstcraft.ini");
    WriteBytes(path, file);
    SettingsFile settings(HostServices(nullptr), path.c_str());
    PatternTable before;
    ASSERT_TRUE(LoadPatterns(settings, before));
    char lastUsed[kStoredTextBuffer];
    settings.ReadLastUsed(lastUsed, sizeof lastUsed, "");

    ASSERT_TRUE(WritePattern(settings, text, text));
    const std::string bytes = ReadBytes(path);
    ASSERT_EQ(bytes.compare(0, 2, "\xFF\xFE"), 0);
    // The euro sign (0x80) and the last letter (0xFF) as their characters, not their bytes.
    EXPECT_NE(bytes.find(std::string("\xAC\x20", 2)), std::string::npos);
    EXPECT_NE(bytes.find(std::string("\xFF\x00", 2), 2), std::string::npos);
    PatternTable after;
    ASSERT_TRUE(LoadPatterns(settings, after));
    ASSERT_EQ(after.GetCount(), 3);
    for (int i = 0; i < 2; ++i) {
      EXPECT_STREQ(after.GetName(i), before.GetName(i));
      EXPECT_STREQ(after.GetFormat(i), before.GetFormat(i));
    }
    EXPECT_STREQ(after.GetName(2), text);
    EXPECT_STREQ(after.GetFormat(2), text);
    char reread[kStoredTextBuffer];
    settings.ReadLastUsed(reread, sizeof reread, "");
    EXPECT_STREQ(reread, lastUsed);

    // Later writes keep the form; the file is the only one in its folder (no temporary left).
    ASSERT_TRUE(settings.WriteDefaultPattern(text));
    EXPECT_EQ(settings.DefaultPattern(), text);
    EXPECT_EQ(ReadBytes(path).compare(0, 2, "\xFF\xFE"), 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.root()), fs::directory_iterator()), 1);
  }
}

// The conversion in another code page: a double-byte one (Shift JIS), where a character's trail
// byte may be a backslash or an ASCII letter. The file's text is the same characters.
TEST(ProfileWin32, AnAnsiFileInADoubleByteCodePageConvertsToTheSameCharacters) {
  TempFolder folder;
  const std::string path = folder.Path("Lstcraft.ini");
  // 日本=表 %n (表 is 0x95 0x5C), ｱ (half-width, one byte 0xB1)=%e, ソ (0x83 0x5C).
  WriteBytes(path, "[Patterns]\r\n\x93\xFA\x96\x7B=\x95\x5C %n\r\n\xB1=%e\r\n\x83\x5C=\\\\\r\n");
  const WideText wide(path.c_str());
  ASSERT_TRUE(ConvertProfileToUtf16(wide.get(), 932));
  EXPECT_EQ(ReadBytes(path),
            Utf16File(L"[Patterns]\r\n\u65E5\u672C=\u8868 %n\r\n\uFF71=%e\r\n\u30BD=\\\\\r\n"));
  const SettingsFile settings(HostServices(nullptr), path.c_str());
  PatternTable table;
  ASSERT_TRUE(LoadPatterns(settings, table));
  ASSERT_EQ(table.GetCount(), 3);
  EXPECT_STREQ(table.GetName(0), "日本");
  EXPECT_STREQ(table.GetFormat(0), "表 %n");
  EXPECT_STREQ(table.GetName(1), "ｱ");
  EXPECT_STREQ(table.GetName(2), "ソ");
  EXPECT_STREQ(table.GetFormat(2), "\\\\");
  // Once UTF-16, the file is left as it is.
  ASSERT_TRUE(ConvertProfileToUtf16(wide.get(), 932));
  EXPECT_EQ(ReadBytes(path).size(),
            2 + 2 * std::wcslen(L"[Patterns]\r\n日本=表 %n\r\nｱ=%e\r\nソ=\\\\\r\n"));
}

// A file in UTF-8 with its mark (written by hand, say) holds every character: it reads whole and
// keeps its form when a write needs a character that the ANSI code page lacks.
TEST(ProfileWin32, AUtf8FileWithItsMarkReadsWholeAndKeepsItsForm) {
  TempFolder folder;
  const std::string path = folder.Path("Lstcraft.ini");
  WriteBytes(path,
             "\xEF\xBB\xBF[General]\r\nVersion=7\r\nDefaultPattern=→ %n\r\n"
             "[Patterns]\r\nPfeil →=→ %n\r\nCafé=« %n »\r\n");
  const SettingsFile settings(HostServices(nullptr), path.c_str());
  EXPECT_EQ(settings.ReadVersion(), 7);
  EXPECT_EQ(settings.DefaultPattern(), "→ %n");
  PatternTable table;
  ASSERT_TRUE(LoadPatterns(settings, table));
  ASSERT_EQ(table.GetCount(), 2);
  EXPECT_STREQ(table.GetName(0), "Pfeil →");
  EXPECT_STREQ(table.GetFormat(0), "→ %n");
  EXPECT_STREQ(table.GetName(1), "Café");

  ASSERT_TRUE(settings.WriteLastUsed("Pfeil →"));
  EXPECT_EQ(ReadBytes(path).compare(0, 3, "\xEF\xBB\xBF"), 0);
  char lastUsed[kStoredTextBuffer];
  settings.ReadLastUsed(lastUsed, sizeof lastUsed, "");
  EXPECT_STREQ(lastUsed, "Pfeil →");
  PatternTable again;
  ASSERT_TRUE(LoadPatterns(settings, again));
  ASSERT_EQ(again.GetCount(), 2);
  EXPECT_STREQ(again.GetFormat(1), "« %n »");
}

// A read-only ANSI file is not converted: the write fails as any write of it does, and the file
// stays as it was.
TEST(ProfileWin32, AReadOnlyFileIsNotConverted) {
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP();
  TempFolder folder;
  const std::string path = folder.Path("Lstcraft.ini");
  const std::string file = "[Patterns]\r\nKept=\xAB %n \xBB\r\n";
  WriteBytes(path, file);
  const WideText wide(path.c_str());
  ASSERT_TRUE(SetFileAttributesW(wide.get(), FILE_ATTRIBUTE_READONLY));
  const SettingsFile settings(HostServices(nullptr), path.c_str());
  EXPECT_FALSE(WritePattern(settings, "Pfeil", "→ %n"));
  SetFileAttributesW(wide.get(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadBytes(path), file);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.root()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace listcraft
