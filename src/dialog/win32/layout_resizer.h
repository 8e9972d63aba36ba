// Keeps the dialog's anchored controls in place while the dialog is resized: on every size change
// each control moves and/or grows by the change of the client size since the last layout, and
// all moves of one layout take effect together.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "dialog/layout.h"

namespace listcraft {

struct AnchoredControl {
  HWND window;
  uint32_t flags;  ///< AnchorFlags
};

class LayoutResizer {
 public:
  LayoutResizer() = default;
  virtual ~LayoutResizer() = default;

  /// False when `window` is not a window; otherwise remembers it and its client size.
  bool Attach(HWND window);
  /// Registers `control` with anchor `flags`; ignored when it is not a window.
  void AddControl(HWND control, uint32_t flags);

  /// Lays the controls out for the new client size. When no batch of deferred positions can be
  /// begun nothing moves and the stored size stays, so the next layout applies the whole change.
  virtual void Resize(int32_t width, int32_t height);
  /// The placement of `control` for the new client size; false when it is no longer a window.
  virtual bool ComputePlacement(const AnchoredControl& control, int32_t width, int32_t height,
                                ControlPlacement* placement);
  /// Adds the placement to `batch`; returns the batch to use for the next control.
  virtual HDWP ApplyPlacement(HWND control, const ControlPlacement& placement, HDWP batch);

  const std::vector<AnchoredControl>& controls() const { return controls_; }

 private:
  HWND window_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<AnchoredControl> controls_;
};

}  // namespace listcraft
