// A temporary folder of the test's own: a fresh, empty folder below the system's temporary
// folder, removed with everything in it when the object goes.
#pragma once

#include <filesystem>
#include <string>

namespace listcraft {
namespace testing_support {

class TempFolder {
 public:
  /// Makes the folder "listcraft-<label>-..." with a name that no other object and no other
  /// test process (ctest runs them in parallel) has. Throws std::filesystem::filesystem_error
  /// when no folder can be made.
  explicit TempFolder(const std::string& label = "test");
  /// Gives every entry write permission back (a test may have taken it) and removes the tree.
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& root() const { return root_; }
  /// The path of `name` (which may hold separators) below the folder, as text.
  std::string Path(const std::string& name) const { return (root_ / name).string(); }

 private:
  std::filesystem::path root_;
};

}  // namespace testing_support
}  // namespace listcraft
