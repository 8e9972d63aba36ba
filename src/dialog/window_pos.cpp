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
  if (!workArea) return WindowPosPlan{WindowPosChoice::kAsIs, window};
  if (stored && RectsOverlap(*stored, *workArea)) {
    // 64-bit sizes: a damaged value may span the whole 32-bit range.
    int64_t width = static_cast<int64_t>(stored->right) - stored->left;
    int64_t height = static_cast<int64_t>(stored->bottom) - stored->top;
    if (width < minWidth) width = minWidth;
    if (height < minHeight) height = minHeight;
    const int64_t workWidth = static_cast<int64_t>(workArea->right) - workArea->left;
    const int64_t workHeight = static_cast<int64_t>(workArea->bottom) - workArea->top;
    if (width <= workWidth && height <= workHeight) {
      // Pushed wholly into the work area, so that no part of the dialog, its title bar above
      // all, is left where the user cannot reach it.
      int64_t left = stored->left;
      int64_t top = stored->top;
      if (left < workArea->left) left = workArea->left;
      if (left + width > workArea->right) left = workArea->right - width;
      if (top < workArea->top) top = workArea->top;
      if (top + height > workArea->bottom) top = workArea->bottom - height;
      const Rect rect{static_cast<int32_t>(left), static_cast<int32_t>(top),
                      static_cast<int32_t>(left + width), static_cast<int32_t>(top + height)};
      return WindowPosPlan{WindowPosChoice::kStored, rect};
    }
  }
  const Rect rect =
      CentreInWorkArea(*workArea, window.right - window.left, window.bottom - window.top);
  return WindowPosPlan{WindowPosChoice::kCentred, rect};
}

}  // namespace listcraft
