// The arithmetic of the pattern list's hit tests and of the cell editor's place.
#pragma once

#include <cstdint>

#include "platform/os_types.h"

namespace listcraft {

/// Whether client x lies in the marker strip, from the list's left edge to the right edge of the
/// first state image (its width, 12), that edge included; horizontal scrolling is ignored.
inline bool InMarkerColumn(int32_t x, int32_t stateImageRight) { return x <= stateImageRight; }

/// The column under client x in a row whose rectangle starts at `rowLeft`, with `count` columns
/// of `widths`: the first j with left <= x <= left + width (a point on the line between two
/// columns belongs to the left one). -1 when none.
int ColumnAtX(int32_t x, int32_t rowLeft, const int32_t* widths, int count);

/// Where the cell editor opens over column `column` of a row.
struct CellEditorPlace {
  bool open;        ///< false: the column does not exist or is narrower than 5 pixels
  int32_t scrollX;  ///< scroll the list sideways by this many pixels first (LVM_SCROLL), or 0
  Rect rect;        ///< the editor's rectangle in the list's client coordinates
};

/// `row` is the row's whole rectangle (LVIR_BOUNDS) and `client` the list's client rectangle,
/// both before any scrolling. A cell whose left edge lies left of 0 or right of the client area
/// is scrolled to the left edge; the editor never reaches past the client area's right edge.
CellEditorPlace PlaceCellEditor(const Rect& row, const Rect& client, const int32_t* widths,
                                int count, int column);

}  // namespace listcraft
