// The settings path and the General keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/fake/fake_module_folders.h"
#include "platform/fake/fake_services.h"
#include "platform/os_types.h"
#include "settings/settings_file.h"
#include "settings_test_support.h"

namespace listcraft {
namespace {

using namespace testing_support;

class SettingsFileTest : public ::testing::Test {
 protected:
  std::string File() const { return folder_.Path("Lstcraft.ini"); }
  SettingsFile Settings() const { return SettingsFile(HostServices(nullptr), File().c_str()); }
  TempFolder folder_;
};

TEST_F(SettingsFileTest, MissingFileGivesEveryDefault) {
  SettingsFile settings = Settings();
  char buffer[kPatternBuffer];
  EXPECT_EQ(settings.ReadDefaultPattern(buffer, sizeof buffer, kDefaultPattern), 6u);
  EXPECT_STREQ(buffer, "%f\\r\\n");
  EXPECT_EQ(settings.ReadLastUsed(buffer, sizeof buffer, ""), 0u);
  EXPECT_STREQ(buffer, "");
  Rect rect{};
  EXPECT_FALSE(settings.ReadWindowPos(&rect));
  EXPECT_FALSE(settings.ReadAlwaysShowDialog());
  EXPECT_EQ(settings.ReadVersion(), -1);
}

TEST_F(SettingsFileTest, AlwaysShowDialogIsAnyValueButZero) {
  struct Case {
    const char* line;
    bool on;
  };
  const Case cases[] = {{"AlwaysShowDialog=0", false},
                        {"", false},
                        {"AlwaysShowDialog=1", true},
                        {"AlwaysShowDialog=7", true},
                        {"AlwaysShowDialog=-1", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    WriteBytes(File(), std::string("[General]\r\n") + c.line + "\r\n");
    EXPECT_EQ(Settings().ReadAlwaysShowDialog(), c.on);
  }
}

TEST_F(SettingsFileTest, PresentEmptyDefaultPatternIsEmptyAndLongOnesAreCut) {
  WriteBytes(File(), "[General]\r\nDefaultPattern=\r\n");
  char buffer[kPatternBuffer];
  EXPECT_EQ(Settings().ReadDefaultPattern(buffer, sizeof buffer, kDefaultPattern), 0u);
  EXPECT_STREQ(buffer, "");

  std::string longPattern(300, 'x');
  ASSERT_TRUE(Settings().WriteDefaultPattern(longPattern.c_str()));
  EXPECT_EQ(Settings().ReadDefaultPattern(buffer, sizeof buffer, kDefaultPattern), 255u);
  EXPECT_EQ(std::string(buffer), longPattern.substr(0, 255));
}

TEST_F(SettingsFileTest, EveryKeyReadsBackWhatWasWritten) {
  SettingsFile settings = Settings();
  ASSERT_TRUE(settings.WriteLastUsed("Names"));
  ASSERT_TRUE(settings.WriteDefaultPattern("%n%e\\r\\n"));
  ASSERT_TRUE(settings.WriteVersion("-7"));
  Rect rect{-10, 20, 630, 500};
  ASSERT_TRUE(settings.WriteWindowPos(rect));

  char buffer[kPatternBuffer];
  settings.ReadLastUsed(buffer, sizeof buffer, "");
  EXPECT_STREQ(buffer, "Names");
  settings.ReadDefaultPattern(buffer, sizeof buffer, kDefaultPattern);
  EXPECT_STREQ(buffer, "%n%e\\r\\n");
  EXPECT_EQ(settings.ReadVersion(), -7);
  Rect back{};
  ASSERT_TRUE(settings.ReadWindowPos(&back));
  EXPECT_EQ(std::memcmp(&rect, &back, sizeof rect), 0);
  EXPECT_EQ(ReadBytes(File()),
            "[General]\r\nLastUsed=Names\r\nDefaultPattern=%n%e\\r\\n\r\nVersion=-7\r\n"
            "WindowPos=F6FFFFFF1400000076020000F401000074\r\n");
}

TEST_F(SettingsFileTest, WrongWindowPosIsRefused) {
  const char* values[] = {"F6FFFFFF1400000076020000F4010000C9", "F6FFFFFF14000000C8", "junk", ""};
  for (const char* value : values) {
    SCOPED_TRACE(value);
    WriteBytes(File(), std::string("[General]\r\nWindowPos=") + value + "\r\n");
    Rect rect{1, 2, 3, 4};
    EXPECT_FALSE(Settings().ReadWindowPos(&rect));
    EXPECT_EQ(rect.left, 1);
  }
}

// A path the platform takes whole is whole; a longer one is known to be cut (259 UTF-16 units
// on Windows whatever the UTF-8 length, PATH_MAX - 1 bytes on POSIX).
TEST(SettingsPath, ANamedPathIsWholeWithinThePlatformsLimit) {
  FakeServices windows(PathStyle::kWindows);
  FakeServices posix(PathStyle::kPosix);
  const std::string cyrillic = "\xD0\x94";  // one UTF-16 unit, two bytes
  struct Case {
    const Services& services;
    std::string path;
    bool whole;
  };
  const Case cases[] = {
      {windows.services, "C:\\x.ini", true},
      {windows.services, std::string(259, 'p'), true},
      {windows.services, std::string(260, 'p'), false},
      {windows.services,
       [&] {
         std::string p;
         for (int i = 0; i < 259; ++i) p += cyrillic;
         return p;
       }(),
       true},
      {posix.services, std::string(kMaxPosixNameBytes, 'p'), true},
      {posix.services, std::string(kMaxPosixNameBytes + 1, 'p'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.size());
    const SettingsPath named = NamedSettingsPath(c.services, c.path);
    EXPECT_EQ(named.whole, c.whole);
    if (c.whole) {
      EXPECT_EQ(named.path, c.path);
    }
  }
}

// The path comes from the folders and module of the services it is found with, each time.
TEST(SettingsPath, FoundFromTheFoldersOfTheServices) {
  FakeServices first;
  first.folders.specialFolders[kFolderAppData] = "C:\\Users\\bo\\AppData\\Roaming";
  FakeServices later;
  later.folders.specialFolders[kFolderAppData] = "D:\\Other";
  const SettingsPath found = FindSettingsPath(first.services);
  EXPECT_EQ(found.path, "C:\\Users\\bo\\AppData\\Roaming\\Morvalin\\Lstcraft\\Lstcraft.ini");
  EXPECT_TRUE(found.whole);
  EXPECT_EQ(FindSettingsPath(later.services).path, "D:\\Other\\Morvalin\\Lstcraft\\Lstcraft.ini");
  later.folders.specialFolders[kFolderAppData] = "D:\\" + std::string(250, 'd');
  EXPECT_FALSE(FindSettingsPath(later.services).whole);
}

// The store hands out names and patterns cut to the pattern length, by characters and never
// inside one; the platform's default when the key is missing.
TEST(SettingsFileServices, PatternsComeCutToThePatternLength) {
  auto repeat = [](const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
  };
  struct Case {
    std::string stored;  // "" for a missing key
    std::string used;
  };
  const Case cases[] = {
      {"", "%f\\r\\n"},
      {"%n%e;", "%n%e;"},
      {std::string(300, 'x'), std::string(255, 'x')},
      {repeat("\xC3\xA9", 300), repeat("\xC3\xA9", 255)},
      {"x" + repeat("\xE2\x82\xAC", 300), "x" + repeat("\xE2\x82\xAC", 254)},
      {repeat("\xF0\x9F\x93\x84", 300), repeat("\xF0\x9F\x93\x84", 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.size());
    FakeServices fake;
    fake.files.AddFile("C:\\Lstcraft.ini").content =
        c.stored.empty() ? "[General]\r\n" : "[General]\r\nDefaultPattern=" + c.stored + "\r\n";
    SettingsFile settings(fake.services, "C:\\Lstcraft.ini");
    EXPECT_EQ(settings.DefaultPattern(), c.used);
    char buffer[kStoredTextBuffer];
    EXPECT_EQ(settings.ReadDefaultPattern(buffer, sizeof buffer, kDefaultPattern), c.used.size());
    EXPECT_EQ(std::string(buffer), c.used);
    EXPECT_EQ(PatternForUse(c.stored.c_str()), c.stored.empty() ? "" : c.used);
  }
  FakeServices posix(PathStyle::kPosix);
  EXPECT_EQ(SettingsFile(posix.services, "/none.ini").DefaultPattern(), kPosixDefaultPattern);
}

// A file made from a bundle is read and written with that bundle's profile, nothing else.
TEST(SettingsFileServices, TheProfileOfTheBundleIsTheOneUsed) {
  FakeServices fake;
  fake.files.AddDirectory("C:\\cfg");
  SettingsFile file(fake.services, "C:\\cfg\\Lstcraft.ini");
  EXPECT_STREQ(file.Path(), "C:\\cfg\\Lstcraft.ini");
  EXPECT_EQ(&file.profile(), &fake.profile);
  EXPECT_EQ(&file.text(), &fake.text);
  ASSERT_TRUE(file.WriteDefaultPattern("%n"));
  EXPECT_EQ(fake.profile.writes, 1);
  ASSERT_NE(fake.files.Find("C:\\cfg\\Lstcraft.ini"), nullptr);
  EXPECT_EQ(fake.files.Find("C:\\cfg\\Lstcraft.ini")->content,
            "[General]\r\nDefaultPattern=%n\r\n");
}

TEST(SettingsPath, AppDataFolderFollowedByTheModuleString) {
  FakeModuleFolders folders;
  folders.specialFolders[kFolderAppData] = "C:\\Users\\ann\\AppData\\Roaming";
  char path[kMaxPath];
  EXPECT_TRUE(ComputeSettingsPath(folders, nullptr, kStringSettingsFile, path, sizeof path));
  EXPECT_STREQ(path, "C:\\Users\\ann\\AppData\\Roaming\\Morvalin\\Lstcraft\\Lstcraft.ini");
}

TEST(SettingsPath, WindowsFolderWhenAppDataCannotBeHad) {
  FakeModuleFolders folders;
  char path[kMaxPath];
  ComputeSettingsPath(folders, nullptr, kStringSettingsFile, path, sizeof path);
  EXPECT_STREQ(path, "C:\\WINDOWS\\Morvalin\\Lstcraft\\Lstcraft.ini");
}

TEST(SettingsPath, LongAppDataFolderLeavesRoomForPartOfTheString) {
  FakeModuleFolders folders;
  std::string appData = "C:\\" + std::string(247, 'a');
  ASSERT_EQ(appData.size(), 250u);
  folders.specialFolders[kFolderAppData] = appData;
  char path[kMaxPath];
  std::memset(path, 'Z', sizeof path);
  EXPECT_FALSE(ComputeSettingsPath(folders, nullptr, kStringSettingsFile, path, sizeof path));
  EXPECT_EQ(std::string(path), appData + "\\Morvalin");  // the first 9 characters of the string
  EXPECT_EQ(std::strlen(path), 259u);
  // A folder that leaves room for the whole string gives a whole path; one more character cuts.
  folders.specialFolders[kFolderAppData] = "C:\\" + std::string(259 - 3 - 31, 'a');
  EXPECT_TRUE(ComputeSettingsPath(folders, nullptr, kStringSettingsFile, path, sizeof path));
  EXPECT_EQ(std::strlen(path), 259u);
  folders.specialFolders[kFolderAppData] += "a";
  EXPECT_FALSE(ComputeSettingsPath(folders, nullptr, kStringSettingsFile, path, sizeof path));
}

#ifndef _WIN32
// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    const char* saved = std::getenv(name);
    had_ = saved != nullptr;
    if (had_) saved_ = saved;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, saved_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  bool had_;
  std::string saved_;
};
#endif

// The host's own folders: XDG natively, the user's real CSIDL_APPDATA and SendTo under Wine.
TEST(SettingsPath, HostFoldersGiveTheSettingsFileBelowAppData) {
#ifndef _WIN32
  TempFolder home;
  ScopedEnv config("XDG_CONFIG_HOME", home.Path("config"));
  ScopedEnv data("XDG_DATA_HOME", home.Path("data"));
  fs::create_directories(home.root() / "config");
#endif
  char appData[kMaxSettingsPath];
  ASSERT_TRUE(HostServices(nullptr).folders.GetSpecialFolderPath(kFolderAppData, appData));
  EXPECT_TRUE(fs::is_directory(appData));
  char path[kMaxSettingsPath];
  EXPECT_TRUE(ComputeSettingsPath(HostServices(nullptr).folders, nullptr, kStringSettingsFile, path,
                                  sizeof path));
#ifdef _WIN32
  EXPECT_EQ(std::string(path), std::string(appData) + "\\Morvalin\\Lstcraft\\Lstcraft.ini");
#else
  EXPECT_EQ(std::string(path), home.Path("config") + "/Morvalin/Lstcraft/Lstcraft.ini");
#endif
  char sendTo[kMaxSettingsPath];
#ifdef _WIN32
  ASSERT_TRUE(HostServices(nullptr).folders.GetSpecialFolderPath(kFolderSendTo, sendTo));
  EXPECT_TRUE(fs::is_directory(sendTo));
#else
  // No Linux desktop reads a Send To folder: there is none, and none is made.
  EXPECT_FALSE(HostServices(nullptr).folders.GetSpecialFolderPath(kFolderSendTo, sendTo));
  EXPECT_FALSE(fs::exists(home.Path("data") + "/listcraft"));
  // Relative XDG values do not count: the folder below HOME is used instead.
  ScopedEnv relative("XDG_CONFIG_HOME", "relative/path");
  ScopedEnv homeVar("HOME", home.Path("h"));
  ASSERT_TRUE(HostServices(nullptr).folders.GetSpecialFolderPath(kFolderAppData, appData));
  EXPECT_EQ(std::string(appData), home.Path("h") + "/.config");
#endif
}

#ifndef _WIN32
// On POSIX the settings path may be as long as PATH_MAX allows, far beyond 260 bytes; a longer
// one is cut and said to be, never moved to the fallback folder.
TEST(SettingsPath, PosixPathsUpToPathMaxAreWholeAndLongerOnesCut) {
  const std::string tail = "/Morvalin/Lstcraft/Lstcraft.ini";
  const struct {
    size_t folderLength;
    bool whole;
  } cases[] = {{300, true},
               {kMaxSettingsPath - 1 - tail.size(), true},
               {kMaxSettingsPath - tail.size(), false},
               {kMaxSettingsPath + 100, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folderLength);
    std::string folder = "/" + std::string(c.folderLength - 1, 'c');
    for (size_t at = 200; at < folder.size(); at += 200) folder[at] = '/';
    ScopedEnv config("XDG_CONFIG_HOME", folder);
    char path[kMaxSettingsPath];
    EXPECT_EQ(ComputeSettingsPath(HostServices(nullptr).folders, nullptr, kStringSettingsFile, path,
                                  sizeof path),
              c.whole);
    EXPECT_EQ(std::string(path), (folder + tail).substr(0, kMaxSettingsPath - 1));
  }
}
#endif

TEST(SettingsFileText, TheGeneralTextsConvertBetweenTheFileAndUtf8) {
  // LastUsed and DefaultPattern of a Windows-1252 file: read in UTF-8, written back in the
  // file's bytes, and a missing key gives the caller's fallback as it is.
  FakeServices fake;
  fake.profile.UseWindows1252();
  fake.files.AddDirectory("C:\\x");
  const char* path = "C:\\x\\Lstcraft.ini";
  const std::string bytes = "[General]\r\nLastUsed=Caf\xE9\r\nDefaultPattern=\xAB %n \xBB\r\n";
  fake.files.AddFile(path).content = bytes;
  SettingsFile settings(fake.services, path);
  char buffer[kStoredTextBuffer];
  EXPECT_EQ(settings.ReadLastUsed(buffer, sizeof buffer, ""), 5u);
  EXPECT_STREQ(buffer, "Café");
  EXPECT_EQ(settings.ReadDefaultPattern(buffer, sizeof buffer, kDefaultPattern), 8u);
  EXPECT_STREQ(buffer, "« %n »");
  ASSERT_TRUE(settings.WriteLastUsed("Café"));
  ASSERT_TRUE(settings.WriteDefaultPattern("« %n »"));
  EXPECT_EQ(fake.files.Find(path)->content, bytes);

  fake.files.AddFile(path).content = "";
  EXPECT_EQ(settings.ReadDefaultPattern(buffer, sizeof buffer, kDefaultPattern), 6u);
  EXPECT_STREQ(buffer, kDefaultPattern);
}

TEST(SettingsFileText, ALongTextIsReadWholeInUtf8AndCutOnACharacterBoundary) {
  // 255 bytes of the file, every one a two-byte character in UTF-8: kStoredTextBuffer holds
  // them whole, a pattern buffer holds the first 127 and never half of the 128th.
  FakeServices fake;
  fake.profile.UseWindows1252();
  fake.files.AddDirectory("C:\\x");
  const char* path = "C:\\x\\Lstcraft.ini";
  fake.files.AddFile(path).content =
      "[General]\r\nDefaultPattern=" + std::string(300, '\xE9') + "\r\n";
  SettingsFile settings(fake.services, path);
  std::string e255;
  for (int i = 0; i < 255; ++i) e255 += "é";
  char whole[kStoredTextBuffer];
  EXPECT_EQ(settings.ReadDefaultPattern(whole, sizeof whole, kDefaultPattern), 510u);
  EXPECT_EQ(std::string(whole), e255);
  char small[kPatternBuffer];
  EXPECT_EQ(settings.ReadDefaultPattern(small, sizeof small, kDefaultPattern), 254u);
  EXPECT_EQ(std::string(small), e255.substr(0, 254));
}

TEST(SettingsFileText, LastUsedAndDefaultPatternAreStoredCutTo255Characters) {
  // As the copy and the menus use them: 255 characters, not bytes, and never half of one.
  FakeServices fake;
  fake.files.AddDirectory("/home/ann");
  const char* path = "/home/ann/Lstcraft.ini";
  SettingsFile settings(fake.services, path);
  std::string a300;
  for (int i = 0; i < 300; ++i) a300 += "→";
  const std::string a255 = a300.substr(0, 3 * 255);
  ASSERT_TRUE(settings.WriteLastUsed(a300.c_str()));
  ASSERT_TRUE(settings.WriteDefaultPattern(a300.c_str()));
  ASSERT_TRUE(settings.WriteDefaultPattern(a300.c_str()));  // in place, the same
  EXPECT_EQ(fake.files.Find(path)->content,
            "[General]\r\nLastUsed=" + a255 + "\r\nDefaultPattern=" + a255 + "\r\n");
  ASSERT_TRUE(settings.WriteLastUsed("short"));
  EXPECT_EQ(fake.files.Find(path)->content,
            "[General]\r\nLastUsed=short\r\nDefaultPattern=" + a255 + "\r\n");
}

}  // namespace
}  // namespace listcraft
