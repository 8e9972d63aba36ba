// The resizer's arithmetic on the dialog's own controls, in pixels as a 96-dpi screen shows
// the template (client area 507 x 283).
#include <gtest/gtest.h>

#include <vector>

#include "dialog/layout.h"

namespace listcraft {
namespace {

struct Control {
  int id;
  Rect rect;
};

const Control kControls[] = {
    {IDC_SIZE_GRIP, {490, 266, 507, 283}},   {IDC_TOOLBAR, {413, 7, 498, 142}},
    {IDC_DIALOG_ICON, {413, 145, 443, 177}}, {IDC_CREDIT, {414, 184, 494, 213}},
    {IDC_PATTERN_GROUP, {2, 0, 410, 213}},   {IDC_PATTERN_LIST, {6, 20, 404, 210}},
    {IDC_PREVIEW, {2, 218, 410, 278}},
};

Rect RectOf(int id) {
  for (const Control& c : kControls) {
    if (c.id == id) return c.rect;
  }
  ADD_FAILURE() << "no control " << id;
  return Rect{};
}

// One layout of every anchored control, as Resize does it.
void Layout(std::vector<Rect>& rects, int32_t dx, int32_t dy) {
  for (int i = 0; i < kDialogAnchorCount; ++i) {
    rects[i] =
        ApplyPlacement(rects[i], ComputePlacement(kDialogAnchors[i].flags, rects[i], dx, dy));
  }
}

std::vector<Rect> StartRects() {
  std::vector<Rect> rects;
  for (const DialogAnchor& a : kDialogAnchors) rects.push_back(RectOf(a.controlId));
  return rects;
}

TEST(ComputePlacement, WideningBy30AndHeighteningBy20) {
  std::vector<Rect> rects = StartRects();
  Layout(rects, 30, 20);
  const struct {
    int id;
    int32_t moveX, moveY, growW, growH;
  } expected[] = {
      {IDC_SIZE_GRIP, 30, 20, 0, 0},     {IDC_TOOLBAR, 30, 0, 0, 0},
      {IDC_DIALOG_ICON, 30, 20, 0, 0},   {IDC_CREDIT, 30, 20, 0, 0},
      {IDC_PATTERN_GROUP, 0, 0, 30, 20}, {IDC_PATTERN_LIST, 0, 0, 30, 20},
      {IDC_PREVIEW, 0, 20, 30, 0},
  };
  for (int i = 0; i < kDialogAnchorCount; ++i) {
    SCOPED_TRACE(testing::Message() << "control " << kDialogAnchors[i].controlId);
    ASSERT_EQ(kDialogAnchors[i].controlId, expected[i].id);
    const Rect before = RectOf(expected[i].id);
    EXPECT_EQ(rects[i].left, before.left + expected[i].moveX);
    EXPECT_EQ(rects[i].top, before.top + expected[i].moveY);
    EXPECT_EQ(rects[i].right - rects[i].left, before.right - before.left + expected[i].growW);
    EXPECT_EQ(rects[i].bottom - rects[i].top, before.bottom - before.top + expected[i].growH);
  }
}

TEST(ComputePlacement, BackToTheFirstSizePutsEveryControlBack) {
  std::vector<Rect> rects = StartRects();
  const int32_t sizes[][2] = {{537, 303}, {690, 284}, {507, 565}, {507, 283}};
  int32_t width = 507, height = 283;
  for (const auto& s : sizes) {
    Layout(rects, s[0] - width, s[1] - height);
    width = s[0];
    height = s[1];
  }
  const std::vector<Rect> start = StartRects();
  for (size_t i = 0; i < rects.size(); ++i) {
    EXPECT_EQ(rects[i].left, start[i].left);
    EXPECT_EQ(rects[i].top, start[i].top);
    EXPECT_EQ(rects[i].right, start[i].right);
    EXPECT_EQ(rects[i].bottom, start[i].bottom);
  }
}

TEST(ComputePlacement, FlagsDecideWhatIsApplied) {
  const Rect r = {10, 20, 110, 70};
  const struct {
    uint32_t flags;
    int32_t dx, dy;
    ControlPlacement expected;
  } cases[] = {
      {0, 30, 20, {10, 20, 100, 50, false, false}},
      {AnchorMoveX | AnchorMoveY | AnchorGrowWidth | AnchorGrowHeight,
       0,
       0,
       {10, 20, 100, 50, false, false}},  // no change of size: nothing
      {AnchorMoveY, 30, -5, {10, 15, 100, 50, true, false}},
      {AnchorGrowWidth, -30, 20, {10, 20, 70, 50, false, true}},
      {AnchorMoveX | AnchorGrowHeight, 7, 9, {17, 20, 100, 59, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags);
    const ControlPlacement p = ComputePlacement(c.flags, r, c.dx, c.dy);
    EXPECT_EQ(p.move, c.expected.move);
    EXPECT_EQ(p.size, c.expected.size);
    if (p.move) {
      EXPECT_EQ(p.x, c.expected.x);
      EXPECT_EQ(p.y, c.expected.y);
    }
    if (p.size) {
      EXPECT_EQ(p.width, c.expected.width);
      EXPECT_EQ(p.height, c.expected.height);
    }
  }
}

}  // namespace
}  // namespace listcraft
