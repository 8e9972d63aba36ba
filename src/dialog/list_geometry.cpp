#include "dialog/list_geometry.h"

namespace listcraft {

int ColumnAtX(int32_t x, int32_t rowLeft, const int32_t* widths, int count) {
  int32_t left = rowLeft;
  for (int j = 0; j < count; ++j) {
    if (left <= x && x <= left + widths[j]) return j;
    left += widths[j];
  }
  return -1;
}

CellEditorPlace PlaceCellEditor(const Rect& row, const Rect& client, const int32_t* widths,
                                int count, int column) {
  CellEditorPlace place{false, 0, Rect{0, 0, 0, 0}};
  if (column < 0 || column >= count || widths[column] < 5) return place;
  int32_t offset = 0;
  for (int j = 0; j < column; ++j) offset += widths[j];
  int32_t rowLeft = row.left;
  const int32_t x = rowLeft + offset;
  if (x < 0 || x > client.right) {
    place.scrollX = x;
    rowLeft -= x;
  }
  const int32_t left = rowLeft + offset + 4;
  int32_t right = left + widths[column] - 3;
  if (right > client.right) right = client.right;
  place.open = true;
  place.rect = Rect{left, row.top - 1, right, row.bottom + 2};
  return place;
}

}  // namespace listcraft
