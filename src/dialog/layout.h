// The arithmetic of the dialog's layout: controls anchored to the right and bottom edges of the
// client area follow each change of the client size.
#pragma once

#include <cstdint>

#include "platform/os_types.h"
#include "resources/resource.h"

namespace listcraft {

enum AnchorFlags : uint32_t {
  AnchorMoveX = 1,       ///< keeps its distance to the right edge
  AnchorMoveY = 2,       ///< keeps its distance to the bottom edge
  AnchorGrowWidth = 4,   ///< width follows the client width
  AnchorGrowHeight = 8,  ///< height follows the client height
};

/// A control's new place: x, y in the client coordinates of the dialog, width and height; only
/// applied where `move` (flags 1, 2) or `size` (flags 4, 8) is set.
struct ControlPlacement {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
  bool move;
  bool size;
};

/// The placement of a control with anchor `flags` whose present rectangle, in the dialog's
/// client coordinates, is `rect`, when the client size changed by (`dx`, `dy`) since the last
/// layout. With no change it neither moves nor sizes.
ControlPlacement ComputePlacement(uint32_t flags, const Rect& rect, int32_t dx, int32_t dy);

/// `rect` after `placement` is applied (what the batch of deferred positions does to it).
Rect ApplyPlacement(const Rect& rect, const ControlPlacement& placement);

/// The dialog's anchored controls in the order they are registered.
struct DialogAnchor {
  int controlId;
  uint32_t flags;
};
constexpr DialogAnchor kDialogAnchors[] = {
    {IDC_SIZE_GRIP, AnchorMoveX | AnchorMoveY},
    {IDC_TOOLBAR, AnchorMoveX},
    {IDC_DIALOG_ICON, AnchorMoveX | AnchorMoveY},
    {IDC_CREDIT, AnchorMoveX | AnchorMoveY},
    {IDC_PATTERN_GROUP, AnchorGrowWidth | AnchorGrowHeight},
    {IDC_PATTERN_LIST, AnchorGrowWidth | AnchorGrowHeight},
    {IDC_PREVIEW, AnchorMoveY | AnchorGrowWidth},
};
constexpr int kDialogAnchorCount = 7;

}  // namespace listcraft
