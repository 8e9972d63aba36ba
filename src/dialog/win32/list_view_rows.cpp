#include "dialog/win32/list_view_rows.h"

#include <commctrl.h>

#include <memory>
#include <new>

#include "platform/win32/wide_text.h"

namespace listcraft {
namespace {

// Room on both sides of a label in a list cell, as the list draws it.
constexpr int kLabelMargins = 12;
// The units of a cell that the list's own measures and searches look at.
constexpr int kCellUnits = 256;

}  // namespace

int ListViewRows::GetCount() { return ListView_GetItemCount(list_); }

int ListViewRows::InsertRow(const char* name) {
  WideText wide(name);
  if (!wide.ok()) return -1;
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = GetCount();
  item.pszText = const_cast<wchar_t*>(wide.get());
  const int row =
      static_cast<int>(SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  if (row < 0) return -1;
  SetCellText(row, kFormatColumn, "");
  return row;
}

bool ListViewRows::SetCellText(int row, int column, const char* text) {
  WideText wide(text);
  return wide.ok() && SetCellWideText(row, column, wide.get());
}

bool ListViewRows::SetCellWideText(int row, int column, const wchar_t* text) {
  if (row < 0 || row >= GetCount()) return false;
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = column;
  item.pszText = const_cast<wchar_t*>(text);
  return SendMessageW(list_, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item)) != FALSE;
}

size_t ListViewRows::GetCellText(int row, int column, char* out, size_t size) {
  out[0] = '\0';
  // No more units than bytes are kept.
  std::unique_ptr<wchar_t[]> wide(new (std::nothrow) wchar_t[size]);
  if (!wide) return 0;
  const size_t units = GetCellWideText(row, column, wide.get(), size);
  return WideToUtf8(wide.get(), units, out, size);
}

size_t ListViewRows::GetCellWideText(int row, int column, wchar_t* out, size_t size) {
  out[0] = L'\0';
  if (row < 0 || row >= GetCount()) return 0;
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = out;
  item.cchTextMax = static_cast<int>(size);
  const LRESULT copied =
      SendMessageW(list_, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  out[size - 1] = L'\0';
  return copied > 0 ? static_cast<size_t>(copied) : 0;
}

int ListViewRows::FindName(const char* name, int after) {
  // The same test as the list's own string search (LVFI_STRING): whole names, without regard
  // to case, forward from the row after `after`, no wrapping.
  WideText wanted(name);
  const int count = GetCount();
  wchar_t text[kCellUnits];
  for (int row = after < 0 ? 0 : after + 1; row < count; ++row) {
    GetCellWideText(row, kNameColumn, text, kCellUnits);
    if (lstrcmpiW(text, wanted.get()) == 0) return row;
  }
  return -1;
}

int ListViewRows::GetNextSelected(int after) {
  return ListView_GetNextItem(list_, after, LVNI_SELECTED);
}

int ListViewRows::GetSelectedCount() { return static_cast<int>(ListView_GetSelectedCount(list_)); }

int ListViewRows::GetFocusedRow() { return ListView_GetNextItem(list_, -1, LVNI_FOCUSED); }

void ListViewRows::SelectAndFocus(int row) {
  if (row < 0 || row >= GetCount()) return;
  ListView_SetItemState(list_, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_EnsureVisible(list_, row, FALSE);
}

void ListViewRows::SelectAll() { ListView_SetItemState(list_, -1, LVIS_SELECTED, LVIS_SELECTED); }

bool ListViewRows::DeleteRow(int row) { return ListView_DeleteItem(list_, row) != FALSE; }

void ListViewRows::DeleteAllRows() { ListView_DeleteAllItems(list_); }

void ListViewRows::SetStateImage(int row, int image) {
  if (row < 0 || row >= GetCount()) return;
  LVITEMW item{};
  item.mask = LVIF_STATE;
  item.iItem = row;
  item.state = INDEXTOSTATEIMAGEMASK(image);
  item.stateMask = LVIS_STATEIMAGEMASK;
  SendMessageW(list_, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

int ListViewRows::GetStateImage(int row) {
  if (row < 0 || row >= GetCount()) return kStateImageNone;
  const UINT state = ListView_GetItemState(list_, row, LVIS_STATEIMAGEMASK);
  return static_cast<int>((state & LVIS_STATEIMAGEMASK) >> 12);
}

void ListViewRows::AutosizeColumns() {
  ListView_SetColumnWidth(list_, kNameColumn, LVSCW_AUTOSIZE);
  // Some list implementations (Wine's) leave the state image out of the first column's content
  // width, which cuts the longest names; make room for it when the autosize did not.
  int stateWidth = 0;
  int stateHeight = 0;
  HIMAGELIST states = ListView_GetImageList(list_, LVSIL_STATE);
  if (states != nullptr) ImageList_GetIconSize(states, &stateWidth, &stateHeight);
  int needed = 0;
  wchar_t name[kCellUnits];
  for (int row = 0; row < GetCount(); ++row) {
    GetCellWideText(row, kNameColumn, name, kCellUnits);
    const int width = StringWidth(name);
    if (width > needed) needed = width;
  }
  needed += stateWidth + kLabelMargins;
  if (ListView_GetColumnWidth(list_, kNameColumn) < needed) {
    ListView_SetColumnWidth(list_, kNameColumn, needed);
  }
  // The Format column fills the rest of the list, and is never narrower than its longest
  // format, so that whole patterns show (a list too narrow for them scrolls instead).
  ListView_SetColumnWidth(list_, kFormatColumn, LVSCW_AUTOSIZE_USEHEADER);
  int longest = 0;
  wchar_t format[kCellUnits];
  for (int row = 0; row < GetCount(); ++row) {
    GetCellWideText(row, kFormatColumn, format, kCellUnits);
    const int width = StringWidth(format);
    if (width > longest) longest = width;
  }
  longest += kLabelMargins;
  if (ListView_GetColumnWidth(list_, kFormatColumn) < longest) {
    ListView_SetColumnWidth(list_, kFormatColumn, longest);
  }
}

int ListViewRows::StringWidth(const wchar_t* text) {
  return static_cast<int>(
      SendMessageW(list_, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text)));
}

void ListViewRows::BeginRename(int row) {
  if (endingEdit_) {
    PostMessageW(list_, kDeferredRename, static_cast<WPARAM>(row), 0);
    return;
  }
  StartRename(row);
}

void ListViewRows::StartRename(int row) {
  if (row < 0 || row >= GetCount()) return;
  SetFocus(list_);
  SendMessageW(list_, LVM_EDITLABELW, row, 0);
}

}  // namespace listcraft
