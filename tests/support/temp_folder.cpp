#include "support/temp_folder.h"

#include <atomic>
#include <chrono>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#define LISTCRAFT_PROCESS_ID _getpid
#else
#include <unistd.h>
#define LISTCRAFT_PROCESS_ID getpid
#endif

namespace listcraft {
namespace testing_support {
namespace {

namespace fs = std::filesystem;

std::atomic<unsigned> folderCount{0};

// The process id keeps parallel test programs apart, the count the objects of one program, and
// the clock and random number a program that reuses an id of a crashed one.
std::string UniquePart() {
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  return std::to_string(LISTCRAFT_PROCESS_ID()) + "-" + std::to_string(folderCount.fetch_add(1)) +
         "-" + std::to_string(static_cast<unsigned long long>(ticks) ^ std::random_device{}());
}

}  // namespace

TempFolder::TempFolder(const std::string& label) {
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0;; ++attempt) {
    fs::path candidate = base / ("listcraft-" + label + "-" + UniquePart());
    // create_directory answers false for a folder that is there already: someone else's.
    if (fs::create_directory(candidate)) {
      root_ = candidate;
      return;
    }
    if (attempt == 100) {
      throw fs::filesystem_error("no fresh temporary folder", candidate,
                                 std::make_error_code(std::errc::file_exists));
    }
  }
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  for (auto& entry : fs::recursive_directory_iterator(root_, ignored)) {
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(root_, ignored);
}

}  // namespace testing_support
}  // namespace listcraft
