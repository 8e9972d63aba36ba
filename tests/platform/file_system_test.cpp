// The host file system seam against a real temporary folder, on both platforms: the file
// system for the profile's text and the one for UTF-8 give the same answers for ASCII paths,
// and the UTF-8 one finds names in any language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "platform/file_system.h"
#include "platform/services.h"
#include "support/temp_folder.h"

namespace listcraft {
namespace {

namespace fs = std::filesystem;

class HostFileSystemTest : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return folder_.Path(name); }
  void Write(const char* name, const std::string& text) {
    std::ofstream(root_ / name, std::ios::binary) << text;
  }
  FileSystem& files_ = HostServices(nullptr).files;
  testing_support::TempFolder folder_{"fs"};
  const fs::path& root_ = folder_.root();
};

TEST_F(HostFileSystemTest, AttributesAndFindDataOfFileAndDirectory) {
  Write("a.txt", "12345");
  FindData data{};
  ASSERT_TRUE(files_.GetFindData(Path("a.txt").c_str(), &data));
  EXPECT_EQ(data.size, 5u);
  EXPECT_EQ(data.attributes & kFileAttributeDirectory, 0u);
  // Last-write time counts 100 ns since 1601: any file written today lies after 2020.
  uint64_t ticks =
      (uint64_t{data.lastWriteTime.dwHighDateTime} << 32) | data.lastWriteTime.dwLowDateTime;
  EXPECT_GT(ticks, 132223104000000000ull);

  uint32_t dir = files_.GetAttributes(root_.string().c_str());
  ASSERT_NE(dir, kInvalidFileAttributes);
  EXPECT_NE(dir & kFileAttributeDirectory, 0u);
  ASSERT_TRUE(files_.GetFindData(root_.string().c_str(), &data));
  EXPECT_EQ(data.size, 0u);
}

TEST_F(HostFileSystemTest, MissingPathAndTrailingSeparator) {
  EXPECT_EQ(files_.GetAttributes(Path("missing").c_str()), kInvalidFileAttributes);
  FindData data{};
  EXPECT_FALSE(files_.GetFindData(Path("missing").c_str(), &data));
  std::string slashed = root_.string() + static_cast<char>(fs::path::preferred_separator);
  EXPECT_NE(files_.GetAttributes(slashed.c_str()), kInvalidFileAttributes);
  EXPECT_FALSE(files_.GetFindData(slashed.c_str(), &data));
}

// The file system asks for the one name: a wildcard is no pattern that finds another
// file, and a drive or a share alone has attributes but no find data, as the search had none.
TEST(HostFileSystem, FindDataOfTheNameAloneAndNoneForRoots) {
  testing_support::TempFolder folder{"fs"};
  std::ofstream(folder.root() / "a.txt", std::ios::binary) << "12";
  FileSystem& files = HostServices(nullptr).files;
  FindData data{};
  ASSERT_TRUE(files.GetFindData(folder.Path("a.txt").c_str(), &data));
  EXPECT_EQ(data.size, 2u);
  for (const char* pattern : {"a*.txt", "a.tx?", "*"}) {
    SCOPED_TRACE(pattern);
    EXPECT_FALSE(files.GetFindData(folder.Path(pattern).c_str(), &data));
  }
#ifdef _WIN32
  char drive[] = "X:";
  drive[0] = folder.root().string()[0];
  EXPECT_NE(files.GetAttributes((std::string(drive) + "\\").c_str()), kInvalidFileAttributes);
  for (std::string root :
       {std::string(drive), std::string(drive) + "\\", "\\\\?\\" + std::string(drive) + "\\",
        std::string("\\\\server\\share")}) {
    SCOPED_TRACE(root);
    EXPECT_FALSE(files.GetFindData(root.c_str(), &data));
  }
  const std::string extended = "\\\\?\\" + folder.Path("a.txt");
  ASSERT_TRUE(files.GetFindData(extended.c_str(), &data)) << "the \\\\?\\ form of a file";
  EXPECT_EQ(data.size, 2u);
#endif
}

TEST_F(HostFileSystemTest, ReadOnlyBitRoundTrips) {
  Write("ro.txt", "x");
  std::string path = Path("ro.txt");
  ASSERT_TRUE(files_.SetAttributes(path.c_str(), kFileAttributeReadOnly));
  EXPECT_NE(files_.GetAttributes(path.c_str()) & kFileAttributeReadOnly, 0u);
  ASSERT_TRUE(files_.SetAttributes(path.c_str(), kFileAttributeNormal));
  EXPECT_EQ(files_.GetAttributes(path.c_str()) & kFileAttributeReadOnly, 0u);
}

#ifndef _WIN32
// The read-only bit follows the write bit that applies to this process, as the kernel picks it:
// the owner's for the owner; and a file without any write bit is read-only even for root.
TEST_F(HostFileSystemTest, ReadOnlyBitFollowsTheWriteBitThatAppliesToTheCaller) {
  const bool root = geteuid() == 0;
  struct Case {
    fs::perms mode;
    bool readOnly;
  } const cases[] = {
      {fs::perms::owner_read | fs::perms::owner_write, false},
      {fs::perms::owner_read, true},
      {fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, true},
      // Others may write, the owner may not: the kernel refuses the owner, not root.
      {fs::perms::owner_read | fs::perms::group_write | fs::perms::others_write, !root},
  };
  Write("ro.txt", "x");
  std::string path = Path("ro.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    fs::permissions(path, c.mode);
    uint32_t attributes = files_.GetAttributes(path.c_str());
    ASSERT_NE(attributes, kInvalidFileAttributes);
    EXPECT_EQ((attributes & kFileAttributeReadOnly) != 0, c.readOnly);
  }
}
#endif

TEST_F(HostFileSystemTest, CreationsReportWhatWasThere) {
  std::string dir = Path("d");
  EXPECT_EQ(files_.MakeDirectory(dir.c_str()), FsResult::kDone);
  EXPECT_EQ(files_.MakeDirectory(dir.c_str()), FsResult::kExists);
  EXPECT_EQ(files_.MakeDirectory(Path("no/such/parent").c_str()), FsResult::kFailed);
  EXPECT_NE(files_.LastFailure(), "");  // the system's reason, for the user

  std::string file = Path("empty");
  EXPECT_EQ(files_.CreateEmptyFile(file.c_str()), FsResult::kDone);
  EXPECT_EQ(files_.CreateEmptyFile(file.c_str()), FsResult::kExists);

  Write("src.ini", "[General]\n");
  Write("dst.ini", "keep");
  EXPECT_EQ(files_.CopyNewFile(Path("src.ini").c_str(), Path("dst.ini").c_str()),
            FsResult::kExists);
  std::ifstream kept(root_ / "dst.ini");
  std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "keep");
  EXPECT_EQ(files_.CopyNewFile(Path("src.ini").c_str(), Path("new.ini").c_str()), FsResult::kDone);
  EXPECT_EQ(fs::file_size(root_ / "new.ini"), 10u);
  EXPECT_EQ(files_.CopyNewFile(Path("absent").c_str(), Path("x.ini").c_str()), FsResult::kFailed);
  const std::string why = files_.LastFailure();
  EXPECT_NE(why, "");
#ifndef _WIN32
  EXPECT_EQ(why, "cannot read " + Path("absent") + ": No such file or directory");
  EXPECT_EQ(files_.CopyNewFile(Path("src.ini").c_str(), Path("no/such/x.ini").c_str()),
            FsResult::kFailed);
  EXPECT_EQ(files_.LastFailure(),
            "cannot create a file in " + Path("no/such") + ": No such file or directory");
#endif

  EXPECT_TRUE(files_.RemoveFile(file.c_str()));
  EXPECT_FALSE(files_.RemoveFile(file.c_str()));
}

// UTF-8 of the name, as a std::filesystem path (C++17's u8path keeps the bytes as UTF-8).
fs::path Utf8Path(const fs::path& folder, const std::string& name) {
  return folder / fs::u8path(name);
}

TEST(HostFileSystem, FindsNamesInAnyLanguage) {
  testing_support::TempFolder folder("fs-utf8");
  const fs::path& root = folder.root();
  const std::string names[] = {
      "caf\xC3\xA9 \xC3\xA9.txt",                              // café é.txt
      "\xE6\x97\xA5\xE6\x9C\xAC",                              // 日本
      "\xCE\xA9mega.txt",                                      // Ωmega.txt
      "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.doc",  // Привет.doc
      "\xF0\x9F\x93\x84 notes.txt",                            // a surrogate pair on Windows
  };
  FileSystem& files = HostServices(nullptr).files;
  std::string rootText = root.u8string();
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::string path = rootText + static_cast<char>(fs::path::preferred_separator) + name;
    EXPECT_EQ(files.CreateEmptyFile(path.c_str()), FsResult::kDone);
    EXPECT_TRUE(fs::exists(Utf8Path(root, name))) << "not created under its own name";
    EXPECT_EQ(files.CreateEmptyFile(path.c_str()), FsResult::kExists);
    FindData data{};
    std::ofstream(Utf8Path(root, name), std::ios::binary) << "1234";
    ASSERT_TRUE(files.GetFindData(path.c_str(), &data));
    EXPECT_EQ(data.size, 4u);
    EXPECT_EQ(files.GetAttributes(path.c_str()) & kFileAttributeDirectory, 0u);
    EXPECT_TRUE(files.RemoveFile(path.c_str()));
    EXPECT_EQ(files.MakeDirectory(path.c_str()), FsResult::kDone);
    EXPECT_NE(files.GetAttributes(path.c_str()) & kFileAttributeDirectory, 0u);
  }
}

}  // namespace
}  // namespace listcraft
