// Shared helpers of the settings tests: whole-file reads and writes, read-only files, and the
// folder of the test program (where its data files are copied). The temporary folder comes from
// the tests' support library.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_folder.h"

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
