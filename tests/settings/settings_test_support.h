// Shared helpers of the settings tests: a temporary folder of the test's own, whole-file reads
// and writes, and the folder of the test program (where its data files are copied).
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace listcraft {
namespace testing_support {

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// A fresh folder below the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::random_device seed;
    root_ = fs::temp_directory_path() / ("listcraft-settings-" + std::to_string(seed()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~TempFolder() {
    std::error_code ignored;
    for (auto& entry : fs::recursive_directory_iterator(root_, ignored)) {
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
  }
  const fs::path& root() const { return root_; }
  std::string Path(const std::string& name) const { return (root_ / name).string(); }

 private:
  fs::path root_;
};

/// Makes a file read-only (the attribute on Windows, no write bits on POSIX).
inline void MakeReadOnly(const fs::path& path) {
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

/// Whether the process can write a file that has no write permission (root on POSIX).
inline bool WritesIgnorePermissions(const TempFolder& folder) {
  fs::path probe = folder.root() / "permission-probe";
  WriteBytes(probe, "x");
  MakeReadOnly(probe);
  bool writable = static_cast<bool>(std::ofstream(probe, std::ios::binary | std::ios::app));
  fs::permissions(probe, fs::perms::owner_write, fs::perm_options::add);
  fs::remove(probe);
  return writable;
}

}  // namespace testing_support
}  // namespace listcraft
