// The name order on Windows is the locale's: CompareFileEntries against lstrcmpA of the full paths,
// for paths that share folders, differ in case, accents, hyphens, apostrophes and expansions.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ordering.h"
#include "platform/services.h"

namespace listcraft {
namespace {

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

TEST(CompareFileEntriesWin32, NameOrderIsLstrcmpAOfTheFullPaths) {
  const char* folders[] = {"C:\\Docs\\",     "C:\\docs\\",      "C:\\Docs\\Sub\\",
                           "C:\\Docs-old\\", "C:\\Do'cs\\",     "C:\\D\xE9j\xE0\\",
                           "C:\\Docs/",      "\\\\srv\\share\\"};
  const char* names[] = {"a.txt",
                         "A.txt",
                         "co-op",
                         "coop",
                         "co'op",
                         "\xE6on",
                         "aeon",
                         "stra\xDF"
                         "e",
                         "strasse",
                         "-lead",
                         "'lead",
                         "lead",
                         "b",
                         "\xC9t\xE9",
                         "ete",
                         "x\\y",
                         ""};
  std::vector<std::string> paths;
  for (const char* f : folders) {
    for (const char* n : names) paths.push_back(std::string(f) + n);
  }
  Services host = HostServices(nullptr);
  SortSpec order;  // ascending by name
  for (const std::string& x : paths) {
    for (const std::string& y : paths) {
      FileEntry a, b;
      a.SetPath(x.c_str());
      b.SetPath(y.c_str());
      int expected = Sign(lstrcmpA(x.c_str(), y.c_str()));
      ASSERT_EQ(Sign(CompareFileEntries(host, a, b, order)), expected) << x << " vs " << y;
    }
  }
}

}  // namespace
}  // namespace listcraft
