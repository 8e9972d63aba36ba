// How listcraft.exe writes the names it hands to the engine: full Windows paths, whatever form
// they were typed in.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "cli/host.h"

namespace listcraft {
namespace {

TEST(HostAbsolutePath, WritesFullWindowsPaths) {
  char cwd[MAX_PATH];
  // The relative cases and the drive of "\\windows" depend on this current folder, so it is set
  // before any name is converted.
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\windows"));
  ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, cwd), 0u);
  std::string here = cwd;
  // Trailing separators go, except in "C:\\": without its backslash, "C:" would mean the current
  // folder of that drive, not its root.
  struct Case {
    const char* typed;
    std::string expected;
  } cases[] = {
      {"win.ini", here + "\\win.ini"},
      {".\\system32\\..\\win.ini", here + "\\win.ini"},
      {"C:/windows//system32/", "C:\\windows\\system32"},
      {"C:\\windows\\system32\\\\", "C:\\windows\\system32"},
      {"C:\\", "C:\\"},
      {"\\windows", "C:\\windows"},
      {"\\\\server\\share\\dir\\", "\\\\server\\share\\dir"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    std::string full;
    ASSERT_TRUE(HostAbsolutePath(c.typed, &full));
    EXPECT_EQ(full, c.expected);
  }
}

TEST(HostAbsolutePath, LongNamesAreKeptForTheLengthCheck) {
  // These 303 characters exceed MAX_PATH (260), so a result cut to a buffer of that size would
  // fail the size check below.
  std::string typed = "C:\\" + std::string(300, 'x');
  std::string full;
  ASSERT_TRUE(HostAbsolutePath(typed, &full));
  EXPECT_GE(full.size(), 300u);
}

}  // namespace
}  // namespace listcraft
