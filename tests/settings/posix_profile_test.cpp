// What the POSIX profile layer adds to the platform's rules: every write replaces the file
// whole, so a reader never sees half a file and a failed write leaves the old one as it was.
#ifndef _WIN32

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "settings/pattern_table.h"
#include "settings/settings_file.h"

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

// Writes to regular files beyond `bytes` fail (EFBIG) while it lives, on any user, root
// included, as on a disk that is full.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct rlimit old_;
  void (*oldHandler_)(int);
};

TEST(PosixProfile, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryFile) {
  TempFolder folder;
  std::string file = folder.Path("Lstcraft.ini");
  const std::string before = "[General]\r\nVersion=1\r\n; kept\r\n";
  WriteBytes(file, before);
  {
    FileSizeLimit full(8);
    EXPECT_FALSE(
        HostServices(nullptr).profile.WriteString(file.c_str(), "General", "Version", "2"));
  }
  EXPECT_EQ(ReadBytes(file), before);
  EXPECT_EQ(EntriesIn(folder.root()), 1u);
}

// The temporary file's name is short, so a file whose name fills the file system's limit is
// written as any other.
TEST(PosixProfile, AFileWhoseNameFillsTheLimitIsWritten) {
  TempFolder folder;
  std::string file = folder.Path(std::string(251, 'n') + ".ini");
  WriteBytes(file, "[General]\r\nVersion=1\r\n");
  EXPECT_TRUE(HostServices(nullptr).profile.WriteString(file.c_str(), "General", "Version", "2"));
  EXPECT_EQ(ReadBytes(file), "[General]\r\nVersion=2\r\n");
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

// Root writing a user's file (a set-up run with sudo) leaves it the user's, with its mode.
TEST(PosixProfile, AWriteKeepsTheOwnerAndGroupOfAnotherUsersFile) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can write another user's file";
  TempFolder folder;
  std::string file = folder.Path("Lstcraft.ini");
  WriteBytes(file, "[General]\r\n");
  ASSERT_EQ(chown(file.c_str(), 12345, 23456), 0);
  ASSERT_EQ(chmod(file.c_str(), 0600), 0);
  ASSERT_TRUE(HostServices(nullptr).profile.WriteString(file.c_str(), "General", "Version", "2"));
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 12345u);
  EXPECT_EQ(st.st_gid, 23456u);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(ReadBytes(file), "[General]\r\nVersion=2\r\n");
}

// A FIFO in place of the settings file: every call returns at once (no writer ever comes), the
// reads with their defaults and the writes with false; the FIFO stays.
TEST(PosixProfile, AFifoInPlaceOfTheFileNeverBlocks) {
  TempFolder folder;
  std::string fifo = folder.Path("Lstcraft.ini");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  auto calls = std::async(std::launch::async, [&] {
    char text[16];
    HostServices(nullptr).profile.GetString(fifo.c_str(), "General", "LastUsed", "none", text,
                                            sizeof text);
    std::string read = text;
    bool wrote =
        HostServices(nullptr).profile.WriteString(fifo.c_str(), "General", "LastUsed", "x");
    SettingsFile settings(HostServices(nullptr), fifo.c_str());
    PatternTable table;
    LoadPatterns(settings, table);
    return read + (wrote ? " wrote" : " refused") + " " + std::to_string(table.GetCount());
  });
  if (calls.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    // Let the blocked open go on (a writer appears and leaves), so the test can end.
    int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
    ADD_FAILURE() << "a profile call blocked on the FIFO";
  }
  EXPECT_EQ(calls.get(), "none refused 0");
  struct stat st;
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(PosixProfile, CheckFileNamesWhyAFileCannotBeRead) {
  TempFolder folder;
  WriteBytes(folder.Path("regular.ini"), "[General]\r\n");
  fs::create_directories(folder.root() / "folder.ini");
  fs::create_symlink(folder.Path("nowhere.ini"), folder.Path("dangling.ini"));
  fs::create_symlink(folder.Path("loop-b.ini"), folder.Path("loop-a.ini"));
  fs::create_symlink(folder.Path("loop-a.ini"), folder.Path("loop-b.ini"));
  ASSERT_EQ(mkfifo(folder.Path("fifo.ini").c_str(), 0600), 0);
  fs::create_symlink(folder.Path("regular.ini"), folder.Path("link.ini"));
  using State = Profile::FileState;
  const struct {
    const char* name;
    State state;
    const char* why;  // a part of the cause
  } cases[] = {
      {"regular.ini", State::kReadable, ""},
      {"link.ini", State::kReadable, ""},
      {"missing.ini", State::kMissing, ""},
      {"missing-folder/x.ini", State::kMissing, ""},
      {"regular.ini/x.ini", State::kMissing, ""},
      {"folder.ini", State::kUnusable, "folder"},
      {"dangling.ini", State::kUnusable, "link to nothing"},
      {"loop-a.ini", State::kUnusable, "loop"},
      {"fifo.ini", State::kUnusable, "not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_EQ(HostServices(nullptr).profile.CheckFile(folder.Path(c.name).c_str(), &why), c.state);
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

// Processes that write patterns into the same file at the same time: each write is a
// read-modify-write of the whole file, and without the update lock one process's write would
// replace the file that another had just changed. Every pattern of every process is there.
TEST(PosixProfile, WritesOfManyProcessesAtOnceLoseNothing) {
  TempFolder folder;
  std::string file = folder.Path("Lstcraft.ini");
  WriteBytes(file, "[General]\r\nVersion=1\r\n");
  constexpr int kProcesses = 8;
  constexpr int kEach = 25;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SettingsFile settings(HostServices(nullptr), file.c_str());
      bool ok = true;
      for (int i = 0; i < kEach; ++i) {
        std::string name = "P" + std::to_string(p) + "-" + std::to_string(i);
        ok = WritePattern(settings, name.c_str(), "%f") && ok;
      }
      _exit(ok ? 0 : 1);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  PatternTable table;
  ASSERT_TRUE(LoadPatterns(SettingsFile(HostServices(nullptr), file.c_str()), table));
  EXPECT_EQ(table.GetCount(), kProcesses * kEach);
}

// The update lock spans several calls: while one process holds it over a read and a write, a
// write of another process waits for it, so no change falls in between.
TEST(PosixProfile, TheUpdateLockHoldsOffOtherProcessesUntilItIsDropped) {
  TempFolder folder;
  std::string file = folder.Path("Lstcraft.ini");
  WriteBytes(file, "[General]\r\nCounter=0\r\n");
  constexpr int kProcesses = 6;
  constexpr int kEach = 20;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Profile& profile = HostServices(nullptr).profile;
      for (int i = 0; i < kEach; ++i) {
        ProfileUpdateLock lock(profile, file.c_str());
        int value = profile.GetInt(file.c_str(), "General", "Counter", -1000);
        std::this_thread::yield();
        profile.WriteString(file.c_str(), "General", "Counter", std::to_string(value + 1).c_str());
      }
      _exit(0);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
  }
  EXPECT_EQ(HostServices(nullptr).profile.GetInt(file.c_str(), "General", "Counter", -1),
            kProcesses * kEach);
  EXPECT_EQ(EntriesIn(folder.root()), 1u);  // no lock file, no temporary file left
}

}  // namespace
}  // namespace listcraft

#endif  // _WIN32
