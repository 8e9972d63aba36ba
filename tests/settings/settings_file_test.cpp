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

TEST_F(SettingsFileTest, AnExplicitFileLeavesTheProcessPathAlone) {
  SetSettingsPath(File().c_str());
  std::string other = folder_.Path("other.ini");
  ASSERT_TRUE(SettingsFile(HostServices(nullptr), other.c_str()).WriteVersion("5"));
  EXPECT_STREQ(GetSettingsPath(HostServices(nullptr)), File().c_str());
  EXPECT_EQ(SettingsFile(HostServices(nullptr)).ReadVersion(), -1);
  ASSERT_TRUE(SettingsFile(HostServices(nullptr)).WriteVersion("2"));
  EXPECT_EQ(SettingsFile(HostServices(nullptr)).ReadVersion(), 2);
  EXPECT_EQ(SettingsFile(HostServices(nullptr), other.c_str()).ReadVersion(), 5);
}

// 259 characters on Windows (MAX_PATH), PATH_MAX - 1 on POSIX; a cut path is said to be cut.
TEST(SettingsPath, SetCopiesAndCutsToTheBuffer) {
  std::string longPath(kMaxSettingsPath + 40, 'p');
  SetSettingsPath(longPath.c_str());
  EXPECT_EQ(std::string(GetSettingsPath(HostServices(nullptr))),
            longPath.substr(0, kMaxSettingsPath - 1));
  EXPECT_FALSE(IsSettingsPathWhole(HostServices(nullptr)));
  longPath.resize(kMaxSettingsPath - 1);
  SetSettingsPath(longPath.c_str());
  EXPECT_EQ(std::string(GetSettingsPath(HostServices(nullptr))), longPath);
  EXPECT_TRUE(IsSettingsPathWhole(HostServices(nullptr)));
  SetSettingsPath("C:\\x.ini");
  EXPECT_STREQ(GetSettingsPath(HostServices(nullptr)), "C:\\x.ini");
  EXPECT_TRUE(IsSettingsPathWhole(HostServices(nullptr)));
}

// The process-wide path is computed on first use, once, whichever thread comes first; a path
// set before that use is kept. Each case runs in a fresh process of its own.
void FirstUseFromThreads() {
  char expected[kMaxSettingsPath];
  ComputeSettingsPath(HostServices(nullptr).folders, nullptr, kStringSettingsFile, expected,
                      sizeof expected);
  std::vector<const char*> seen(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&seen, i] { seen[i] = GetSettingsPath(HostServices(nullptr)); });
  }
  for (std::thread& t : threads) t.join();
  for (const char* path : seen) {
    if (path != seen[0] || std::strcmp(path, expected) != 0) std::exit(1);
  }
  std::exit(expected[0] ? 0 : 2);
}

void SetBeforeFirstUse() {
  SetSettingsPath("chosen.ini");
  std::exit(std::strcmp(GetSettingsPath(HostServices(nullptr)), "chosen.ini") == 0 ? 0 : 1);
}

// The first use computes the path from the folders and module of the services it is given; a
// later use with other services reads the same path.
void FirstUseWithFakeFolders() {
  FakeServices first;
  first.folders.specialFolders[kFolderAppData] = "C:\\Users\\bo\\AppData\\Roaming";
  const char* path = GetSettingsPath(first.services);
  FakeServices later;
  later.folders.specialFolders[kFolderAppData] = "D:\\Other";
  const bool same = GetSettingsPath(later.services) == path;
  const bool expected =
      std::strcmp(path, "C:\\Users\\bo\\AppData\\Roaming\\Morvalin\\Lstcraft\\Lstcraft.ini") == 0;
  std::exit(same && expected ? 0 : 1);
}

TEST(SettingsPathDeathTest, ComputedOnceOnFirstUseUnlessSetBefore) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(FirstUseFromThreads(), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(SetBeforeFirstUse(), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(FirstUseWithFakeFolders(), ::testing::ExitedWithCode(0), "");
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

}  // namespace
}  // namespace listcraft
