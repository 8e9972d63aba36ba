// The platform's profile calls as the settings store uses them: the update lock that a merge
// and a save hold over several calls, and the check of a file that cannot be read.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/profile.h"
#include "platform/services.h"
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

}  // namespace
}  // namespace listcraft
