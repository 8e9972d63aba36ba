// The default marker's moves and the deletion of selected rows, on the in-memory list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/fake/built_in_prompts.h"
#include "dialog/fake/memory_pattern_list.h"
#include "dialog/pattern_rules.h"

namespace listcraft {
namespace {

MemoryPatternList ListOf(const std::vector<const char*>& names) {
  MemoryPatternList list;
  for (const char* n : names) list.InsertRow(n);
  return list;
}

std::string Names(MemoryPatternList& list) {
  std::string out;
  for (int i = 0; i < list.GetCount(); ++i) {
    char name[256];
    list.GetCellText(i, kNameColumn, name, sizeof name);
    out += (i ? "," : "") + std::string(name);
  }
  return out;
}

std::string Images(MemoryPatternList& list) {
  std::string out;
  for (int i = 0; i < list.GetCount(); ++i) out += static_cast<char>('0' + list.GetStateImage(i));
  return out;
}

TEST(ToggleDefault, MovesSetsAndClearsTheMarker) {
  MemoryPatternList list = ListOf({"a", "b", "c"});
  const struct {
    int row;
    int defaultRow;
    const char* images;  // state image per row afterwards
  } steps[] = {
      {1, 1, "020"},                                    // set on a row that never had it
      {2, 2, "012"},                                    // moves: the old row shows the blank image
      {2, -1, "011"},                                   // on the default row: cleared
      {-1, -1, "011"}, {0, 0, "211"}, {-1, -1, "111"},  // -1 clears
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << "toggle " << s.row);
    ToggleDefault(list, s.row);
    EXPECT_EQ(GetDefaultRow(list), s.defaultRow);
    EXPECT_EQ(Images(list), s.images);
  }
}

TEST(ToggleDefault, TheMarkerStaysWithItsRowWhenRowsComeAndGo) {
  MemoryPatternList list = ListOf({"m", "x"});
  ToggleDefault(list, 0);
  list.InsertRow("a");  // sorts above the marked row
  EXPECT_EQ(GetDefaultRow(list), 1);
  list.DeleteRow(0);
  EXPECT_EQ(GetDefaultRow(list), 0);
  list.DeleteRow(0);
  EXPECT_EQ(GetDefaultRow(list), -1);
}

TEST(DeleteSelected, DeletesExactlyTheSelectedRows) {
  const struct {
    std::vector<int> selected;
    int focused;  // -1: none
    const char* remaining;
    int selectedAfter;  // the one selected and focused row afterwards, or -1
  } cases[] = {
      {{}, 1, "a,b,c,d", 1},  // nothing selected: nothing happens, selection untouched
      {{0, 1, 2, 3}, 2, "", -1}, {{1, 3}, 0, "a,c", 0},
      {{1, 2}, 2, "a,d", 1},  // the focused row went: the focus passed to the next row
      {{3}, 3, "a,b,c", 2},      {{0, 2}, -1, "b,d", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "remaining " << c.remaining);
    MemoryPatternList list = ListOf({"d", "b", "a", "c"});
    if (c.focused != -1) list.SelectAndFocus(c.focused);
    list.SetSelected(c.focused, false);
    for (int row : c.selected) list.SetSelected(row, true);
    DeleteSelected(list);
    EXPECT_EQ(Names(list), c.remaining);
    if (c.selected.empty()) continue;
    EXPECT_EQ(list.GetFocusedRow(), c.selectedAfter);
    EXPECT_EQ(list.GetSelectedCount(), c.selectedAfter == -1 ? 0 : 1);
    EXPECT_EQ(list.GetNextSelected(-1), c.selectedAfter);
  }
}

TEST(DeleteSelected, DeletingTheDefaultRowLeavesNoDefault) {
  MemoryPatternList list = ListOf({"a", "b", "c"});
  ToggleDefault(list, 1);
  list.SelectAndFocus(1);
  DeleteSelected(list);
  EXPECT_EQ(GetDefaultRow(list), -1);
  EXPECT_EQ(Names(list), "a,c");
}

TEST(MemoryPatternList, KeepsRowsSortedAndFindsNamesWithoutRegardToCase) {
  MemoryPatternList list = ListOf({"zeta", "Alpha", "beta", "ALPHA"});
  EXPECT_EQ(Names(list), "Alpha,ALPHA,beta,zeta");
  EXPECT_EQ(list.FindName("alpha", -1), 0);
  EXPECT_EQ(list.FindName("alpha", 0), 1);   // the start row itself is not searched
  EXPECT_EQ(list.FindName("alpha", 1), -1);  // no wrapping
  EXPECT_EQ(list.FindName("Zeta", -1), 3);
  EXPECT_EQ(list.FindName("zet", -1), -1);
}

}  // namespace
}  // namespace listcraft
