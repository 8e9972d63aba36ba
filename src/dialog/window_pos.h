// Where the pattern dialog opens: the stored rectangle when it can be shown whole in the work
// area, else centred in the work area.
#pragma once

#include <cstdint>

#include "platform/os_types.h"

namespace listcraft {

/// Whether `a` and `b` have a point in common (IntersectRect gives a non-empty rectangle). An
/// empty or inverted rectangle overlaps nothing.
bool RectsOverlap(const Rect& a, const Rect& b);

/// A `width` x `height` rectangle centred in `workArea` (each half an integer division that
/// truncates), then pushed back inside it: left to the work area's left edge when it sticks
/// out there, else to right - width when it sticks out on the right; the same for top/bottom.
Rect CentreInWorkArea(const Rect& workArea, int32_t width, int32_t height);

enum class WindowPosChoice {
  kStored,   ///< move and size the window to `rect` and repaint it
  kCentred,  ///< move the window to `rect`'s top-left, keeping its size, z-order, activation
  kAsIs,     ///< no work area: leave the window where the platform centred it at creation
};

struct WindowPosPlan {
  WindowPosChoice choice;
  Rect rect;
};

/// RestoreWindowPos's decision. `stored` is null when ReadWindowPos failed, `workArea` null
/// when SPI_GETWORKAREA failed; `window` is the window's present outer rectangle. The stored
/// rectangle is validated as it will be used: a size below `minWidth` x `minHeight` (the minimum
/// track size) is enlarged to it; a rectangle that then overlaps the work area and fits inside
/// it is used with its size, moved wholly inside when it sticks out; any other (wholly outside,
/// larger than the work area, inverted or empty) is replaced by the window centred.
WindowPosPlan RestoreWindowPos(const Rect* stored, const Rect* workArea, const Rect& window,
                               int32_t minWidth, int32_t minHeight);

}  // namespace listcraft
