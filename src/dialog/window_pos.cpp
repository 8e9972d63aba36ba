#include "dialog/window_pos.h"

namespace listcraft {

bool RectsOverlap(const Rect& a, const Rect& b) {
  const int32_t left = a.left > b.left ? a.left : b.left;
  const int32_t right = a.right < b.right ? a.right : b.right;
  const int32_t top = a.top > b.top ? a.top : b.top;
  const int32_t bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
  return left < right && top < bottom;
}

namespace {

// One axis of the centring: the start of a span of `size` centred in [low, high], kept inside.
int32_t CentreSpan(int32_t low, int32_t high, int32_t size) {
  // 64-bit sums: screen edges near the 32-bit limits must not overflow.
  int64_t start = (static_cast<int64_t>(low) + high) / 2 - size / 2;
  if (start < low) {
    start = low;
  } else if (start + size > high) {
    start = static_cast<int64_t>(high) - size;
  }
  return static_cast<int32_t>(start);
}

}  // namespace

Rect CentreInWorkArea(const Rect& workArea, int32_t width, int32_t height) {
  const int32_t x = CentreSpan(workArea.left, workArea.right, width);
  const int32_t y = CentreSpan(workArea.top, workArea.bottom, height);
  return Rect{x, y, x + width, y + height};
}

WindowPosPlan RestoreWindowPos(const Rect* stored, const Rect* workArea, const Rect& window,
                               int32_t minWidth, int32_t minHeight) {
  if (stored && workArea && RectsOverlap(*stored, *workArea)) {
    Rect rect = *stored;
    if (static_cast<int64_t>(rect.right) - rect.left < minWidth) rect.right = rect.left + minWidth;
    if (static_cast<int64_t>(rect.bottom) - rect.top < minHeight) {
      rect.bottom = rect.top + minHeight;
    }
    return WindowPosPlan{WindowPosChoice::kStored, rect};
  }
  if (!workArea) return WindowPosPlan{WindowPosChoice::kAsIs, window};
  const Rect rect =
      CentreInWorkArea(*workArea, window.right - window.left, window.bottom - window.top);
  return WindowPosPlan{WindowPosChoice::kCentred, rect};
}

}  // namespace listcraft
