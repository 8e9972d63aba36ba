#include "dialog/win32/layout_resizer.h"

#include <new>

namespace listcraft {

bool LayoutResizer::Attach(HWND window) {
  if (!IsWindow(window)) return false;
  window_ = window;
  RECT client;
  GetClientRect(window, &client);
  width_ = client.right - client.left;
  height_ = client.bottom - client.top;
  return true;
}

void LayoutResizer::AddControl(HWND control, uint32_t flags) {
  if (!IsWindow(control)) return;
  try {
    controls_.push_back(AnchoredControl{control, flags});
  } catch (const std::bad_alloc&) {
    // The control stays unregistered; the array is as it was.
  }
}

void LayoutResizer::Resize(int32_t width, int32_t height) {
  HDWP batch = BeginDeferWindowPos(static_cast<int>(controls_.size()));
  if (batch == nullptr) return;
  for (const AnchoredControl& control : controls_) {
    ControlPlacement placement{};
    if (ComputePlacement(control, width, height, &placement)) {
      batch = ApplyPlacement(control.window, placement, batch);
    }
  }
  width_ = width;
  height_ = height;
  if (batch != nullptr) EndDeferWindowPos(batch);
}

bool LayoutResizer::ComputePlacement(const AnchoredControl& control, int32_t width, int32_t height,
                                     ControlPlacement* placement) {
  if (!IsWindow(control.window)) return false;
  RECT bounds;
  GetWindowRect(control.window, &bounds);
  POINT corner{bounds.left, bounds.top};
  ScreenToClient(window_, &corner);
  const Rect rect{corner.x, corner.y, corner.x + (bounds.right - bounds.left),
                  corner.y + (bounds.bottom - bounds.top)};
  *placement = listcraft::ComputePlacement(control.flags, rect, width - width_, height - height_);
  return true;
}

HDWP LayoutResizer::ApplyPlacement(HWND control, const ControlPlacement& placement, HDWP batch) {
  if (batch == nullptr) return nullptr;
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (!placement.move) flags |= SWP_NOMOVE;
  if (!placement.size) flags |= SWP_NOSIZE;
  return DeferWindowPos(batch, control, nullptr, placement.x, placement.y, placement.width,
                        placement.height, flags);
}

}  // namespace listcraft
