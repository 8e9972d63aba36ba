// The set-up for the user who runs the tests, with the platform's real folders,
// profile calls and files: the settings path computed on first use from CSIDL_APPDATA, the
// SendTo entry in the real SendTo folder, the sample copied from beside the program.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/module_folders.h"
#include "settings/pattern_table.h"
#include "settings/settings_file.h"
#include "settings/user_setup.h"
#include "settings_test_support.h"

namespace listcraft {
namespace {

using namespace testing_support;

// The host's services for this program, whose resources hold the Send To entry's name and the
// settings file's place (IDS_SENDTO_ENTRY, IDS_SETTINGS_FILE).
Services Host() { return HostServices(GetModuleHandleA(nullptr)); }

std::string AppData() {
  char path[MAX_PATH];
  return Host().folders.GetSpecialFolderPath(kFolderAppData, path) ? path : "";
}

TEST(SettingsPathWin32, FoundInTheApplicationDataFolder) {
  const SettingsPath found = FindSettingsPath(Host());
  EXPECT_EQ(found.path, AppData() + "\\Morvalin\\Lstcraft\\Lstcraft.ini");
  EXPECT_TRUE(found.whole);
}

class RealUserSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    char sendTo[MAX_PATH];
    ASSERT_TRUE(Host().folders.GetSpecialFolderPath(kFolderSendTo, sendTo));
    entry_ = std::string(sendTo) + "\\Copy Names to clip.Listcraft";
    settings_ = AppData() + "\\Morvalin\\Lstcraft\\Lstcraft.ini";
    if (fs::exists(entry_) || fs::exists(settings_)) {
      GTEST_SKIP() << "this user has Listcraft set up already; their files are left alone";
    }
    ownsFiles_ = true;
  }
  void TearDown() override {
    if (!ownsFiles_) return;
    std::error_code ignored;
    fs::remove(entry_, ignored);
    fs::remove(settings_, ignored);
    fs::remove(AppData() + "\\Morvalin\\Lstcraft", ignored);
    fs::remove(AppData() + "\\Morvalin", ignored);
  }
  std::string Beside(const char* name) const {
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    return (fs::path(exe).parent_path() / name).string();
  }
  std::string entry_;
  std::string settings_;
  bool ownsFiles_ = false;
};

TEST_F(RealUserSetup, CreateMergeAndRemoveForTheRealUser) {
  const Services host = Host();
  const SettingsFile user(host, settings_.c_str());
  RunUserSetup(host, settings_.c_str());
  EXPECT_TRUE(fs::is_regular_file(entry_));
  ASSERT_TRUE(fs::is_regular_file(settings_));
  int32_t sampleVersion = SettingsFile(host, Beside("sample.ini").c_str()).ReadVersion();
  int32_t updateVersion = SettingsFile(host, Beside("newpatterns.ini").c_str()).ReadVersion();
  ASSERT_GT(updateVersion, sampleVersion);
  // A new user gets the sample's patterns, in its order, and then the update's new ones.
  EXPECT_EQ(user.ReadVersion(), updateVersion);
  PatternTable sample;
  ASSERT_TRUE(LoadPatterns(SettingsFile(host, Beside("sample.ini").c_str()), sample));
  PatternTable first;
  ASSERT_TRUE(LoadPatterns(user, first));
  EXPECT_GT(first.GetCount(), sample.GetCount());
  for (int32_t i = 0; i < sample.GetCount(); ++i) {
    EXPECT_STREQ(first.GetName(i), sample.GetName(i));
    EXPECT_STREQ(first.GetFormat(i), sample.GetFormat(i));
  }

  std::string before = ReadBytes(settings_);
  RunUserSetup(host, settings_.c_str());
  EXPECT_EQ(ReadBytes(settings_), before);

  RunUserRemoval(host);
  EXPECT_FALSE(fs::exists(entry_));
  EXPECT_TRUE(fs::exists(settings_));
}

}  // namespace
}  // namespace listcraft
