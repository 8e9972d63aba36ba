// A file held for itself by another program, as a backup tool or an editor may hold it: opened
// with share mode 0 by the test host (listcraft_host lock, beside the test program) until the
// test lets go. Every other open of the file fails with a sharing violation meanwhile.
#pragma once

#include <windows.h>

#include <string>

#include "platform/win32/scoped_win32.h"

namespace listcraft {
namespace testing_support {

class HeldByAnotherProgram {
 public:
  /// Starts the holding program and waits until it holds `path` (at most ten seconds).
  explicit HeldByAnotherProgram(const std::string& path);
  /// Lets go, as Release does.
  ~HeldByAnotherProgram();
  HeldByAnotherProgram(const HeldByAnotherProgram&) = delete;
  HeldByAnotherProgram& operator=(const HeldByAnotherProgram&) = delete;

  /// The program holds the file.
  bool held() const { return held_; }
  /// Has the program close the file and waits for it to end; true when it ended well.
  bool Release();

 private:
  std::string ready_;  ///< the program holds the file while this file is there
  ScopedHandle process_;
  bool held_ = false;
};

}  // namespace testing_support
}  // namespace listcraft
