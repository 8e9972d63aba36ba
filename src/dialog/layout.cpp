#include "dialog/layout.h"

namespace listcraft {

ControlPlacement ComputePlacement(uint32_t flags, const Rect& rect, int32_t dx, int32_t dy) {
  ControlPlacement p{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                     false,     false};
  if (dx == 0 && dy == 0) return p;
  if (flags & (AnchorGrowWidth | AnchorGrowHeight)) {
    if (flags & AnchorGrowWidth) p.width += dx;
    if (flags & AnchorGrowHeight) p.height += dy;
    p.size = true;
  }
  if (flags & (AnchorMoveX | AnchorMoveY)) {
    if (flags & AnchorMoveX) p.x += dx;
    if (flags & AnchorMoveY) p.y += dy;
    p.move = true;
  }
  return p;
}

Rect ApplyPlacement(const Rect& rect, const ControlPlacement& placement) {
  Rect out = rect;
  const int32_t width = rect.right - rect.left;
  const int32_t height = rect.bottom - rect.top;
  if (placement.move) {
    out.left = placement.x;
    out.top = placement.y;
  }
  out.right = out.left + (placement.size ? placement.width : width);
  out.bottom = out.top + (placement.size ? placement.height : height);
  return out;
}

}  // namespace listcraft
