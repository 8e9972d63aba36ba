#include <gtest/gtest.h>

#include "dialog/list_geometry.h"

namespace listcraft {
namespace {

TEST(ColumnAtX, TheLineBetweenTwoColumnsBelongsToTheLeftOne) {
  const int32_t widths[] = {100, 150};
  const struct {
    int32_t x, rowLeft;
    int column;
  } cases[] = {
      {0, 0, 0},    {100, 0, 0}, {101, 0, 1},  {250, 0, 1},
      {251, 0, -1}, {-1, 0, -1}, {50, -80, 1},  // scrolled 80 pixels to the right
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " row left " << c.rowLeft);
    EXPECT_EQ(ColumnAtX(c.x, c.rowLeft, widths, 2), c.column);
  }
}

TEST(PlaceCellEditor, OverTheCellScrolledIntoViewAndCutAtTheRightEdge) {
  const Rect client = {0, 0, 300, 190};
  const Rect row = {0, 40, 260, 57};
  const int32_t widths[] = {100, 160, 4};
  const struct {
    const char* label;
    Rect row;
    int column;
    bool open;
    int32_t scrollX;
    Rect rect;
  } cases[] = {
      {"format cell", row, 1, true, 0, {104, 39, 261, 59}},
      {"name cell", row, 0, true, 0, {4, 39, 101, 59}},
      {"narrower than 5 pixels", row, 2, false, 0, {}},
      {"no such column", row, 3, false, 0, {}},
      {"cell starts left of the view", {-150, 40, 110, 57}, 1, true, -50, {4, 39, 161, 59}},
      {"cell starts right of the view", {220, 40, 480, 57}, 1, true, 320, {4, 39, 161, 59}},
      {"cell cut off at the right", {100, 40, 360, 57}, 1, true, 0, {204, 39, 300, 59}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const CellEditorPlace place = PlaceCellEditor(c.row, client, widths, 3, c.column);
    EXPECT_EQ(place.open, c.open);
    if (!c.open) continue;
    EXPECT_EQ(place.scrollX, c.scrollX);
    EXPECT_EQ(place.rect.left, c.rect.left);
    EXPECT_EQ(place.rect.top, c.rect.top);
    EXPECT_EQ(place.rect.right, c.rect.right);
    EXPECT_EQ(place.rect.bottom, c.rect.bottom);
  }
}

}  // namespace
}  // namespace listcraft
