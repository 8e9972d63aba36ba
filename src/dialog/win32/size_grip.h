// The size grip in the dialog's lower right corner: a scroll-bar size box that paints itself as
// a grip and shows the diagonal resize cursor; pressing and dragging it resizes the parent.
#pragma once

#include <windows.h>

namespace listcraft {

/// Creates the grip as child `id` of `parent` (style `style` plus WS_CHILD and SBS_SIZEBOX),
/// sized to the parent's client area so that SBS_SIZEBOXBOTTOMRIGHTALIGN puts it in the
/// corner. Null when the parent is not a window or the control cannot be created.
HWND CreateSizeGrip(HWND parent, DWORD style, int id, HINSTANCE instance);

}  // namespace listcraft
