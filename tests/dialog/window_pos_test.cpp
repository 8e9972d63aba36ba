#include <gtest/gtest.h>

#include <cstdint>

#include "dialog/window_pos.h"

namespace listcraft {
namespace {

::testing::AssertionResult SameRect(const Rect& a, const Rect& b) {
  if (a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "{" << a.left << "," << a.top << "," << a.right << "," << a.bottom << "} != {" << b.left
         << "," << b.top << "," << b.right << "," << b.bottom << "}";
}

const Rect kWork = {0, 0, 1024, 738};

TEST(RectsOverlap, AtLeastOnePixelInCommon) {
  const struct {
    Rect r;
    bool overlaps;
  } cases[] = {
      {{100, 100, 400, 300}, true},
      {{-300, -200, 1, 1}, true},         // one pixel at the top-left corner
      {{1023, 737, 1400, 900}, true},     // one pixel at the bottom-right corner
      {{-300, -200, 0, 100}, false},      // touches the left edge only
      {{1024, 0, 1300, 200}, false},      // starts at the right edge
      {{100, 738, 300, 900}, false},      // starts at the bottom edge
      {{2000, 2000, 2300, 2200}, false},  // wholly outside
      {{300, 300, 100, 100}, false},      // inverted (damaged) rectangle
      {{300, 300, 300, 500}, false},      // empty
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.r.left << "," << c.r.top << "," << c.r.right << "," << c.r.bottom);
    EXPECT_EQ(RectsOverlap(c.r, kWork), c.overlaps);
    EXPECT_EQ(RectsOverlap(kWork, c.r), c.overlaps);
  }
}

TEST(CentreInWorkArea, CentresWithTruncatingHalvesAndKeepsInside) {
  const struct {
    Rect work;
    int32_t w, h;
    Rect expected;
  } cases[] = {
      {{0, 0, 1024, 738}, 431, 251, {297, 244, 728, 495}},  // 512 - 215, 369 - 125
      {{100, 50, 1124, 788}, 400, 200, {412, 319, 812, 519}},
      {{-1024, 0, -1, 768}, 301, 201, {-662, 284, -361, 485}},  // -1025 / 2 truncates to -512
      {{0, 0, 300, 200}, 400, 300, {0, 0, 400, 300}},           // larger: kept at left/top
      {{0, 0, 1024, 738}, 1024, 738, {0, 0, 1024, 738}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(SameRect(CentreInWorkArea(c.work, c.w, c.h), c.expected));
  }
}

TEST(RestoreWindowPos, StoredWhenItFitsTheWorkAreaMovedInsideElseCentred) {
  const Rect window = {10, 10, 441, 261};  // the template's size, 431 x 251
  const Rect centred = {297, 244, 728, 495};
  const Rect inside = {50, 60, 600, 400};
  const Rect onePixel = {1023, 737, 1454, 988};
  const Rect aboveLeft = {-200, -100, 300, 200};
  const Rect outside = {3000, 3000, 3431, 3251};
  const Rect small = {50, 60, 150, 100};
  const Rect limits = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  const Rect tooWide = {0, 0, 1025, 300};
  const Rect tooHigh = {10, -5, 500, 740};
  const Rect inverted = {600, 400, 50, 60};
  const Rect smallAtTheEdge = {1000, 10, 1010, 20};
  const struct {
    const char* label;
    const Rect* stored;
    const Rect* work;
    WindowPosChoice choice;
    Rect expected;
  } cases[] = {
      {"inside", &inside, &kWork, WindowPosChoice::kStored, inside},
      {"one pixel in common is moved inside",
       &onePixel,
       &kWork,
       WindowPosChoice::kStored,
       {593, 487, 1024, 738}},
      {"out at the top-left is moved inside",
       &aboveLeft,
       &kWork,
       WindowPosChoice::kStored,
       {0, 0, 500, 300}},
      {"wholly outside", &outside, &kWork, WindowPosChoice::kCentred, centred},
      {"the 32-bit limits", &limits, &kWork, WindowPosChoice::kCentred, centred},
      {"wider than the work area", &tooWide, &kWork, WindowPosChoice::kCentred, centred},
      {"higher than the work area", &tooHigh, &kWork, WindowPosChoice::kCentred, centred},
      {"inverted", &inverted, &kWork, WindowPosChoice::kCentred, centred},
      {"small at the right edge: enlarged, then moved inside",
       &smallAtTheEdge,
       &kWork,
       WindowPosChoice::kStored,
       {593, 10, 1024, 261}},
      {"unreadable value", nullptr, &kWork, WindowPosChoice::kCentred, centred},
      {"no work area", &inside, nullptr, WindowPosChoice::kAsIs, window},
      {"smaller than the minimum is enlarged",
       &small,
       &kWork,
       WindowPosChoice::kStored,
       {50, 60, 481, 311}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const WindowPosPlan plan = RestoreWindowPos(c.stored, c.work, window, 431, 251);
    EXPECT_EQ(plan.choice, c.choice);
    EXPECT_TRUE(SameRect(plan.rect, c.expected));
  }
}

}  // namespace
}  // namespace listcraft
