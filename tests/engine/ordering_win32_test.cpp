// The name order on Windows is the locale's: CompareFileEntries against lstrcmpA of the full paths,
// for paths that share folders, differ in case, accents, hyphens, apostrophes and expansions; and
// for UTF-8 names, against lstrcmpW of the wide paths, which keeps every ANSI pair's order.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ordering.h"
#include "platform/services.h"

namespace listcraft {
namespace {

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

std::string Utf8OfAnsi(const std::string& ansi) {
  int units = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, nullptr, 0);
  std::wstring wide(units, L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, &wide[0], units);
  int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(bytes, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &utf8[0], bytes, nullptr, nullptr);
  utf8.resize(bytes - 1);
  return utf8;
}

std::wstring WideOfUtf8(const std::string& utf8) {
  int units = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
  std::wstring wide(units, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &wide[0], units);
  wide.resize(units - 1);
  return wide;
}

// ANSI paths in their UTF-8 forms, as the engine holds them: ordered as lstrcmpA orders the
// ANSI forms.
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
    const std::string ux = Utf8OfAnsi(x);
    for (const std::string& y : paths) {
      const std::string uy = Utf8OfAnsi(y);
      FileEntry a, b;
      a.SetPath(ux.c_str());
      b.SetPath(uy.c_str());
      int expected = Sign(lstrcmpA(x.c_str(), y.c_str()));
      ASSERT_EQ(Sign(CompareFileEntries(host, a, b, order)), expected) << x << " vs " << y;
    }
  }
}

// The paths of the ANSI test above, in UTF-8 through the wide rules: the same order as lstrcmpA
// of their ANSI forms, and the paths in any language ordered as lstrcmpW orders the wide forms.
TEST(CompareFileEntriesWin32, Utf8NameOrderIsLstrcmpWOfTheWidePaths) {
  const char* folders[] = {"C:\\Docs\\",
                           "C:\\docs\\",
                           "C:\\D\xC3\xA9j\xC3\xA0\\",
                           "C:\\\xE6\x97\xA5\xE6\x9C\xAC\\",
                           "C:\\\xCE\xA9\\",
                           "\\\\srv\\share\\"};
  const char* names[] = {"a.txt",
                         "A.txt",
                         "co-op",
                         "coop",
                         "\xC3\xA9t\xC3\xA9",
                         "ete",
                         "\xC3\x89t\xC3\xA9",
                         "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB.md",  // ファイル.md
                         "\xCE\xA9mega.txt",
                         "omega.txt",
                         "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.doc",
                         "\xF0\x9F\x93\x84 notes.txt",
                         "\xF0\x9F\x93\x85",
                         "caf\xC3\xA9 \xC3\xA9.txt",
                         "stra\xC3\x9F"
                         "e",
                         "strasse",
                         ""};
  std::vector<std::string> paths;
  for (const char* f : folders) {
    for (const char* n : names) paths.push_back(std::string(f) + n);
  }
  Services host = HostServices(nullptr);
  SortSpec order;
  for (const std::string& x : paths) {
    std::wstring wx = WideOfUtf8(x);
    for (const std::string& y : paths) {
      FileEntry a, b;
      a.SetPath(x.c_str());
      b.SetPath(y.c_str());
      int expected = Sign(lstrcmpW(wx.c_str(), WideOfUtf8(y).c_str()));
      ASSERT_EQ(Sign(CompareFileEntries(host, a, b, order)), expected) << x << " vs " << y;
    }
  }
}

TEST(CompareFileEntriesWin32, AnsiPairsKeepTheirOrderInUtf8) {
  const char* texts[] = {"C:\\Docs\\a.txt",
                         "C:\\Docs\\A.txt",
                         "C:\\D\xE9j\xE0\\\xC9t\xE9",
                         "C:\\D\xE9j\xE0\\ete",
                         "C:\\Docs\\\xE6on",
                         "C:\\Docs\\aeon",
                         "C:\\Docs\\stra\xDF"
                         "e",
                         "C:\\Docs\\strasse",
                         "C:\\Do'cs\\-lead",
                         "C:\\Docs-old\\lead"};
  Services host = HostServices(nullptr);
  SortSpec order;
  for (const char* x : texts) {
    for (const char* y : texts) {
      FileEntry a, b;
      std::string ux = Utf8OfAnsi(x), uy = Utf8OfAnsi(y);  // the entries point at these
      a.SetPath(ux.c_str());
      b.SetPath(uy.c_str());
      ASSERT_EQ(Sign(CompareFileEntries(host, a, b, order)), Sign(lstrcmpA(x, y)))
          << x << " vs " << y;
    }
  }
}

}  // namespace
}  // namespace listcraft
