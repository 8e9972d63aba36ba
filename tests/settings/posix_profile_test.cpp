// What the POSIX profile layer adds to the platform's rules: every write replaces the file
// whole, so a reader never sees half a file and a failed write leaves the old one as it was.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/profile.h"
#include "platform/services.h"
#include "settings_test_support.h"

namespace listcraft {
namespace {

using namespace testing_support;

size_t EntriesIn(const fs::path& folder) {
  size_t n = 0;
  for (auto it = fs::directory_iterator(folder); it != fs::directory_iterator(); ++it) ++n;
  return n;
}

TEST(PosixProfile, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryFile) {
  TempFolder folder;
  // A name at the file system's limit leaves no room for the temporary file's suffix, so the
  // write fails on any user, root included, before the old file could be touched.
  std::string file = folder.Path(std::string(250, 'n') + ".ini");
  const std::string before = "[General]\r\nVersion=1\r\n; kept\r\n";
  WriteBytes(file, before);
  EXPECT_FALSE(HostServices(nullptr).profile.WriteString(file.c_str(), "General", "Version", "2"));
  EXPECT_EQ(ReadBytes(file), before);
  EXPECT_EQ(EntriesIn(folder.root()), 1u);
}

TEST(PosixProfile, AWriteKeepsTheFilesPermissionsAndLeavesNoTemporaryFile) {
  TempFolder folder;
  std::string file = folder.Path("Lstcraft.ini");
  WriteBytes(file, "[General]\r\n");
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  ASSERT_TRUE(HostServices(nullptr).profile.WriteString(file.c_str(), "General", "Version", "2"));
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(EntriesIn(folder.root()), 1u);
}

TEST(PosixProfile, AFileWithoutWritePermissionIsReadOnlyEvenForRoot) {
  TempFolder folder;
  std::string file = folder.Path("Lstcraft.ini");
  WriteBytes(file, "[General]\r\nVersion=1\r\n");
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  EXPECT_FALSE(HostServices(nullptr).profile.WriteString(file.c_str(), "General", "Version", "2"));
  EXPECT_EQ(ReadBytes(file), "[General]\r\nVersion=1\r\n");
}

TEST(PosixProfile, ASymbolicLinkIsFollowedAndKept) {
  TempFolder folder;
  fs::create_directories(folder.root() / "dotfiles");
  std::string real = folder.Path("dotfiles/Lstcraft.ini");
  std::string link = folder.Path("Lstcraft.ini");
  WriteBytes(real, "[General]\r\nVersion=1\r\n");
  fs::create_symlink(real, link);
  ASSERT_TRUE(HostServices(nullptr).profile.WriteString(link.c_str(), "General", "Version", "2"));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadBytes(real), "[General]\r\nVersion=2\r\n");
  EXPECT_EQ(EntriesIn(folder.root() / "dotfiles"), 1u);
}

TEST(PosixProfile, AFolderInPlaceOfTheFileIsNotWritten) {
  TempFolder folder;
  fs::create_directories(folder.root() / "Lstcraft.ini");
  EXPECT_FALSE(HostServices(nullptr).profile.WriteString(folder.Path("Lstcraft.ini").c_str(), "G",
                                                         "k", "v"));
  EXPECT_TRUE(fs::is_directory(folder.root() / "Lstcraft.ini"));
}

// A reader that looks at the file while it is written again and again only ever sees a whole
// file: the old one or the new one, each ending in its last line.
TEST(PosixProfile, ReadersNeverSeeAHalfWrittenFile) {
  TempFolder folder;
  std::string file = folder.Path("Lstcraft.ini");
  std::string text = "[Patterns]\r\n";
  for (int i = 0; i < 2000; ++i) text += "Pattern " + std::to_string(i) + "=%f\\r\\n\r\n";
  text += "[End]\r\nLast=1\r\n";
  WriteBytes(file, text);
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::atomic<int> reads{0};
  std::thread reader([&] {
    while (!done.load()) {
      std::string seen = ReadBytes(file);
      const std::string trailer = "[End]\r\nLast=1\r\n";
      if (seen.size() < trailer.size() ||
          seen.compare(seen.size() - trailer.size(), trailer.size(), trailer) != 0) {
        ++torn;
      }
      ++reads;
    }
  });
  for (int i = 0; i < 60; ++i) {
    HostServices(nullptr).profile.WriteString(file.c_str(), "Patterns", "Changing",
                                              std::to_string(i).c_str());
  }
  done.store(true);
  reader.join();
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(torn.load(), 0);
}

}  // namespace
}  // namespace listcraft

#endif  // _WIN32
