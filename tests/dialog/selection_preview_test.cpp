// The dialog's preview of a pattern over a fake selection: the first names, the count, the
// order of a directive, one attribute query per shown name.
#include "dialog/selection_preview.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fake/fake_services.h"
#include "platform/fake/fake_drop_list.h"

namespace listcraft {
namespace {

class SelectionPreviewTest : public ::testing::Test {
 protected:
  void Add(const char* path, uint64_t size) {
    fake_.files.AddFile(path, size);
    drop_.Add(path);
  }
  std::string Build(SelectionPreview& preview, const char* pattern, size_t capacity = 4096) {
    std::string out(capacity, '#');
    size_t n = preview.Build(pattern, &out[0], capacity);
    EXPECT_EQ(out[n], '\0');
    return out.substr(0, n);
  }
  FakeServices fake_;
  FakeDropList drop_;
};

TEST_F(SelectionPreviewTest, FirstNamesAndTheCount) {
  Add(R"(C:\Docs\e.txt)", 5);
  Add(R"(C:\Docs\d.txt)", 1);
  Add(R"(C:\Docs\Sub\c.txt)", 4);
  Add(R"(C:\Docs\b.txt)", 2);
  Add(R"(C:\Docs\a.txt)", 3);
  SelectionPreview preview(fake_.services, drop_);
  EXPECT_EQ(fake_.files.attributeQueries, 0);
  struct Case {
    const char* pattern;
    const char* text;
  } const cases[] = {
      {"%f\\r\\n", "C:\\Docs\\e.txt\r\nC:\\Docs\\d.txt\r\nC:\\Docs\\Sub\\c.txt\r\n... (5 names)"},
      {"%n%e\\n", "e.txt\r\nd.txt\r\nc.txt\r\n... (5 names)"},
      {"%i/%N %r%|, ", "1/5 e.txt, 2/5 d.txt, 3/5 Sub\\c.txt, \r\n... (5 names)"},
      {"%s%n ", "c a b \r\n... (5 names)"},
      {"%Se%n\\r", "e\r\nd\r\nb\r\n... (5 names)"},
      {"%ss%n%s\\n", "e5\r\nd1\r\nc4\r\n... (5 names, sorted when copied)"},
      {"%sd%n\\n", "e\r\nd\r\nc\r\n... (5 names, sorted when copied)"},
      {"", "... (5 names)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const int before = fake_.files.attributeQueries + fake_.files.findDataQueries;
    EXPECT_EQ(Build(preview, c.pattern), c.text);
    EXPECT_EQ(fake_.files.attributeQueries + fake_.files.findDataQueries - before, 3);
  }
}

TEST_F(SelectionPreviewTest, FewNamesHaveNoCountLine) {
  Add(R"(C:\b.txt)", 1);
  Add(R"(C:\a.txt)", 2);
  SelectionPreview preview(fake_.services, drop_);
  EXPECT_EQ(Build(preview, "%n"), "ba");
  EXPECT_EQ(Build(preview, "%s%n"), "ab");
  EXPECT_EQ(Build(preview, "%St%n\\n"), "b\r\na\r\n(sorted when copied)");
  EXPECT_EQ(fake_.files.findDataQueries, 0);
}

TEST_F(SelectionPreviewTest, ANameThatCannotBeReadIsSaidSo) {
  Add(R"(C:\a.txt)", 1);
  drop_.Add(R"(C:\gone.txt)");
  Add(R"(C:\c.txt)", 1);
  SelectionPreview preview(fake_.services, drop_);
  EXPECT_EQ(Build(preview, "%n"), "a\r\nC:\\gone.txt: not found\r\nc");
}

TEST_F(SelectionPreviewTest, TextIsCutToTheBuffer) {
  Add(R"(C:\Docs\report.txt)", 1);
  SelectionPreview preview(fake_.services, drop_);
  EXPECT_EQ(Build(preview, "%f", 8), "C:\\Docs");
  EXPECT_EQ(Build(preview, "%f", 1), "");
}

TEST_F(SelectionPreviewTest, EmptySelectionShowsNothing) {
  SelectionPreview preview(fake_.services, drop_);
  EXPECT_EQ(preview.count(), 0u);
  EXPECT_EQ(Build(preview, "%f"), "");
}

}  // namespace
}  // namespace listcraft
