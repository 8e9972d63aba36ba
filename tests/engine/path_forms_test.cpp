// The selection's common folder, in both path styles.
#include "engine/path_forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text_writer.h"
#include "platform/fake/fake_services.h"

namespace listcraft {
namespace {

struct CommonCase {
  PathStyle style;
  std::vector<const char*> paths;
  size_t length;  // of the common folder with its trailing separator
};

const CommonCase kCommonCases[] = {
    {PathStyle::kWindows, {R"(C:\Docs\a.txt)", R"(C:\Docs\Sub\b.txt)"}, 8},
    {PathStyle::kWindows, {R"(C:\Docs\Sub\b.txt)", R"(C:\Docs\a.txt)"}, 8},
    {PathStyle::kWindows, {R"(C:\Docs\Sub\b.txt)", R"(C:\Docs\Sub\c\d.txt)"}, 12},
    {PathStyle::kWindows, {R"(C:\Docs\a.txt)"}, 8},
    {PathStyle::kWindows, {R"(C:\Docs)"}, 3},
    {PathStyle::kWindows, {R"(C:\a.txt)", R"(D:\b.txt)"}, 0},
    {PathStyle::kWindows, {R"(C:\Docs\a.txt)", R"(c:\docs\b.txt)"}, 8},
    {PathStyle::kWindows, {R"(C:\Docs\a.txt)", R"(C:/Docs/b.txt)"}, 8},
    {PathStyle::kWindows, {R"(C:\Docs)", R"(C:\Docs\x.txt)"}, 3},
    {PathStyle::kWindows, {R"(C:\Docs\x)", R"(C:\Docsy\z)"}, 3},
    {PathStyle::kWindows, {R"(C:\a\x)", R"(C:\a\y)", R"(C:\b\z)"}, 3},
    {PathStyle::kWindows, {R"(\\server\share\a\x)", R"(\\server\share\b)"}, 15},
    {PathStyle::kWindows, {R"(\\server\share\a)", R"(\\server\other\b)"}, 0},
    {PathStyle::kWindows, {R"(\\server\share)"}, 0},
    {PathStyle::kWindows, {R"(C:\)"}, 0},
    {PathStyle::kWindows, {R"(C:\Docs\a.txt)", R"(C:\)"}, 0},
    {PathStyle::kWindows, {"a.txt"}, 0},
    // UTF-8: 日本 is six bytes; 日 and 旦 share their first two bytes, never half a folder.
    {PathStyle::kWindows,
     {"C:\\\xE6\x97\xA5\xE6\x9C\xAC\\a.md", "C:\\\xE6\x97\xA5\xE6\x9C\xAC\\sub\\b.md"},
     10},
    {PathStyle::kWindows, {"C:\\\xE6\x97\xA5\\a", "C:\\\xE6\x97\xA6\\b"}, 3},
    {PathStyle::kWindows,
     {"C:\\\xE6\x97\xA5\xE6\x9C\xAC\\a", "C:\\\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\\b"},
     3},
    {PathStyle::kWindows, {}, 0},
    {PathStyle::kPosix, {"/home/ann/a", "/home/ann/sub/b"}, 10},
    {PathStyle::kPosix, {"/a", "/b"}, 1},
    {PathStyle::kPosix, {"/home/Ann/a", "/home/ann/b"}, 6},
    {PathStyle::kPosix, {"/"}, 0},
    {PathStyle::kPosix, {R"(/x\y/a)", R"(/x\y/b)"}, 5},
    {PathStyle::kPosix, {R"(/x\y)", R"(/x\z)"}, 1},
    // Extended-length paths are measured in their usual form, with or against plain ones.
    {PathStyle::kWindows, {R"(\\?\C:\Docs\a.txt)", R"(\\?\C:\Docs\Sub\b.txt)"}, 8},
    {PathStyle::kWindows, {R"(\\?\C:\Docs\a.txt)", R"(C:\Docs\b.txt)"}, 8},
    {PathStyle::kWindows, {R"(\\?\UNC\server\share\dir\a)", R"(\\server\share\dir\b)"}, 19},
    {PathStyle::kPosix, {R"(\\?\C:\Docs\a.txt)", R"(\\?\C:\Docs\b.txt)"}, 0},
};

TEST(CommonFolderLength, Cases) {
  for (const CommonCase& c : kCommonCases) {
    std::string trace = c.style == PathStyle::kWindows ? "windows" : "posix";
    for (const char* path : c.paths) trace += std::string(" ") + path;
    SCOPED_TRACE(trace);
    FakeTextRules text;
    std::vector<FileEntry> entries(c.paths.size());
    for (size_t i = 0; i < c.paths.size(); ++i) entries[i].SetPath(c.paths[i]);
    EXPECT_EQ(CommonFolderLength(c.style, text, entries.data(), entries.size()), c.length);
  }
}

// A time is written as "YYYY-MM-DD HH:MM:SS", zeros in front, a year past 9999 whole; cut at the
// writer's limit wherever that falls.
TEST(WriteCivilTime, EveryFieldPaddedAndCutAtEveryLimit) {
  struct Case {
    CivilTime time;
    const char* text;
  } const cases[] = {
      {{2026, 12, 22, 5, 20, 54}, "2026-12-22 05:20:54"},
      {{1601, 1, 1, 0, 0, 0}, "1601-01-01 00:00:00"},
      {{987, 7, 9, 23, 59, 60}, "0987-07-09 23:59:60"},
      {{30827, 12, 31, 23, 59, 59}, "30827-12-31 23:59:59"},
  };
  for (const Case& c : cases) {
    const std::string whole = c.text;
    for (size_t limit = 0; limit <= whole.size() + 1; ++limit) {
      SCOPED_TRACE(whole + " cut at " + std::to_string(limit));
      char out[32];
      TextWriter writer(out, limit);
      WriteCivilTime(c.time, writer);
      EXPECT_EQ(std::string(out, writer.Written()), whole.substr(0, limit));
    }
  }
}

}  // namespace
}  // namespace listcraft
