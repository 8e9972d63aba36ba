#include "dialog/win32/pattern_list_view.h"

#include "dialog/list_geometry.h"
#include "dialog/pattern_rules.h"

namespace listcraft {
namespace {

constexpr int kMaxColumns = 16;

POINT PointFrom(LPARAM lParam) {
  return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

Rect ToRect(const RECT& r) { return Rect{r.left, r.top, r.right, r.bottom}; }

}  // namespace

const MessageEntry<PatternListView> PatternListView::kMessages[] = {
    {kReflectedNotify, &PatternListView::OnReflectedNotify},
    {WM_LBUTTONDOWN, &PatternListView::OnButtonDown},
    {WM_LBUTTONDBLCLK, &PatternListView::OnDoubleClick},
    {WM_HSCROLL, &PatternListView::OnScroll},
    {WM_VSCROLL, &PatternListView::OnScroll},
    {WM_MOUSEWHEEL, &PatternListView::OnScroll},
    {kDeferredRename, &PatternListView::OnDeferredRename},
    {WM_COMMAND, &PatternListView::OnCommand},
};

bool PatternListView::Attach(HWND list) {
  if (!Install(list)) return false;
  rows_.SetWindow(list);
  return true;
}

bool PatternListView::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) {
  if (DispatchMessageTable(this, kMessages, message, wParam, lParam, answer)) return true;
  if (IsReflectedMessage(message)) {
    *answer = DefaultReflected(window(), message, wParam, lParam);
    return true;
  }
  return false;
}

// The cell editor is the list's child, so its change notices come here; the dialog wants them.
bool PatternListView::OnCommand(WPARAM wParam, LPARAM lParam, LRESULT*) {
  if (HIWORD(wParam) == EN_CHANGE && editor_.isOpen() &&
      reinterpret_cast<HWND>(lParam) == editor_.window()) {
    SendMessageW(GetParent(window()), kCellTextChanged, static_cast<WPARAM>(editor_.column()),
                 lParam);
  }
  return false;  // the list's own handling goes on
}

bool PatternListView::OnReflectedNotify(WPARAM wParam, LPARAM lParam, LRESULT* answer) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->code == LVN_ENDLABELEDITW) {
    ApplyEditedText(*reinterpret_cast<const NMLVDISPINFOW*>(lParam));
    *answer = 0;
    return true;
  }
  if (header->code == LVN_KEYDOWN) {
    OnKey(reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey);
    *answer = 0;
    return true;
  }
  *answer = DefaultReflected(window(), kReflectedNotify, wParam, lParam);
  return true;
}

void PatternListView::OnKey(WORD key) {
  if (key == VK_DELETE) {
    DeleteSelected();
  } else if (key == VK_NUMPAD5 && GetKeyState(VK_CONTROL) < 0) {
    SelectAll();
  } else if (key == VK_F2) {
    const int focused = rows_.GetFocusedRow();
    if (focused >= 0) SendMessageW(window(), LVM_EDITLABELW, focused, 0);
  }
}

bool PatternListView::OnButtonDown(WPARAM, LPARAM lParam, LRESULT*) {
  const int row = HitTestMarker(PointFrom(lParam));
  if (row >= 0) ToggleDefault(row);
  return false;
}

bool PatternListView::OnDoubleClick(WPARAM, LPARAM lParam, LRESULT* answer) {
  *answer = 0;
  const CellHit hit = HitTestCell(PointFrom(lParam));
  if (hit.row < 0 || hit.column <= 0) return true;
  if ((ListView_GetItemState(window(), hit.row, LVIS_FOCUSED) & LVIS_FOCUSED) == 0) return true;
  if ((GetWindowLongW(window(), GWL_STYLE) & LVS_EDITLABELS) == 0) return true;
  EditCell(hit.row, hit.column);
  return true;
}

bool PatternListView::OnScroll(WPARAM, LPARAM, LRESULT*) {
  // Taking the focus ends an open cell editor (its text is applied) before the cell moves.
  if (GetFocus() != window()) SetFocus(window());
  return false;
}

bool PatternListView::OnDeferredRename(WPARAM wParam, LPARAM, LRESULT* answer) {
  rows_.StartRename(static_cast<int>(wParam));
  *answer = 0;
  return true;
}

void PatternListView::ToggleDefault(int row) { listcraft::ToggleDefault(rows_, row); }

int PatternListView::GetDefaultRow() { return listcraft::GetDefaultRow(rows_); }

void PatternListView::DeleteSelected() { listcraft::DeleteSelected(rows_); }

void PatternListView::SelectAll() { rows_.SelectAll(); }

int PatternListView::ColumnWidths(int32_t* widths, int capacity) {
  HWND header = ListView_GetHeader(window());
  int count =
      header != nullptr ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
  if (count < 0) count = 0;
  if (count > capacity) count = capacity;
  for (int j = 0; j < count; ++j) widths[j] = ListView_GetColumnWidth(window(), j);
  return count;
}

CellHit PatternListView::HitTestCell(POINT point) {
  if ((GetWindowLongW(window(), GWL_STYLE) & LVS_TYPEMASK) != LVS_REPORT) {
    LVHITTESTINFO info{};
    info.pt = point;
    return CellHit{ListView_HitTest(window(), &info), 0};
  }
  int32_t widths[kMaxColumns];
  const int columns = ColumnWidths(widths, kMaxColumns);
  const int top = ListView_GetTopIndex(window());
  int last = top + ListView_GetCountPerPage(window());
  const int count = rows_.GetCount();
  if (last > count - 1) last = count - 1;
  for (int i = top; i <= last; ++i) {
    RECT bounds;
    if (!ListView_GetItemRect(window(), i, &bounds, LVIR_BOUNDS)) continue;
    if (!PtInRect(&bounds, point)) continue;
    const int column = ColumnAtX(point.x, bounds.left, widths, columns);
    if (column >= 0) return CellHit{i, column};
  }
  return CellHit{-1, 0};
}

int PatternListView::HitTestMarker(POINT point) {
  HIMAGELIST images = ListView_GetImageList(window(), LVSIL_STATE);
  IMAGEINFO info{};
  if (images == nullptr || !ImageList_GetImageInfo(images, 0, &info)) return -1;
  if (!InMarkerColumn(point.x, info.rcImage.right)) return -1;
  LVHITTESTINFO hit{};
  hit.pt = point;
  return ListView_HitTest(window(), &hit);
}

InPlaceEditor* PatternListView::EditCell(int row, int column) {
  if (editor_.isOpen()) return nullptr;
  if (!ListView_EnsureVisible(window(), row, TRUE)) return nullptr;
  int32_t widths[kMaxColumns];
  const int columns = ColumnWidths(widths, kMaxColumns);
  RECT bounds;
  RECT client;
  if (!ListView_GetItemRect(window(), row, &bounds, LVIR_BOUNDS)) return nullptr;
  GetClientRect(window(), &client);
  const CellEditorPlace place =
      PlaceCellEditor(ToRect(bounds), ToRect(client), widths, columns, column);
  if (!place.open) return nullptr;
  if (place.scrollX != 0) ListView_Scroll(window(), place.scrollX, 0);
  wchar_t text[256];  // the cell's first 255 characters
  rows_.GetCellWideText(row, column, text, 256);
  const RECT at{place.rect.left, place.rect.top, place.rect.right, place.rect.bottom};
  if (!editor_.Open(window(), instance_, row, column, at, text)) return nullptr;
  return &editor_;
}

void PatternListView::ApplyEditedText(const NMLVDISPINFOW& info) {
  if (info.item.pszText == nullptr) return;
  rows_.SetCellWideText(info.item.iItem, info.item.iSubItem, info.item.pszText);
}

}  // namespace listcraft
