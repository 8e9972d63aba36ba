#include "dialog/fake/memory_pattern_list.h"

#include <new>

#include "platform/text.h"
#include "platform/unicode.h"

namespace listcraft {

int MemoryPatternList::GetCount() { return static_cast<int>(rows_.size()); }

int MemoryPatternList::InsertRow(const char* name) {
  if (failInserts_) return -1;
  size_t at = 0;
  while (at < rows_.size() && CompareAsciiNoCase(rows_[at].name, name ? name : "") <= 0) ++at;
  try {
    Row row;
    row.name = name ? name : "";
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  const int index = static_cast<int>(at);
  if (focused_ >= index) ++focused_;
  return index;
}

bool MemoryPatternList::SetCellText(int row, int column, const char* text) {
  if (!Valid(row) || (column != kNameColumn && column != kFormatColumn)) return false;
  try {
    (column == kNameColumn ? rows_[row].name : rows_[row].format) = text ? text : "";
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

size_t MemoryPatternList::GetCellText(int row, int column, char* out, size_t size) {
  if (size == 0) return 0;
  out[0] = '\0';
  if (!Valid(row) || (column != kNameColumn && column != kFormatColumn)) return 0;
  const std::string& text = column == kNameColumn ? rows_[row].name : rows_[row].format;
  return CopyBounded(
      out, size, std::string_view(text).substr(0, Utf8Prefix(text.data(), text.size(), size - 1)));
}

int MemoryPatternList::FindName(const char* name, int after) {
  for (int i = after < 0 ? 0 : after + 1; i < GetCount(); ++i) {
    if (EqualsAsciiNoCase(rows_[i].name, name ? name : "")) return i;
  }
  return -1;
}

int MemoryPatternList::GetNextSelected(int after) {
  for (int i = after < 0 ? 0 : after + 1; i < GetCount(); ++i) {
    if (rows_[i].selected) return i;
  }
  return -1;
}

int MemoryPatternList::GetSelectedCount() {
  int n = 0;
  for (const Row& row : rows_) n += row.selected ? 1 : 0;
  return n;
}

int MemoryPatternList::GetFocusedRow() { return focused_; }

void MemoryPatternList::SelectAndFocus(int row) {
  if (!Valid(row)) return;
  rows_[row].selected = true;
  focused_ = row;
}

void MemoryPatternList::SelectAll() {
  for (Row& row : rows_) row.selected = true;
}

bool MemoryPatternList::DeleteRow(int row) {
  if (!Valid(row)) return false;
  rows_.erase(rows_.begin() + row);
  if (focused_ == row) {
    focused_ = row < GetCount() ? row : GetCount() - 1;  // the list passes the focus on
  } else if (focused_ > row) {
    --focused_;
  }
  return true;
}

void MemoryPatternList::DeleteAllRows() {
  rows_.clear();
  focused_ = -1;
}

void MemoryPatternList::SetStateImage(int row, int image) {
  if (Valid(row)) rows_[row].stateImage = image;
}

int MemoryPatternList::GetStateImage(int row) {
  return Valid(row) ? rows_[row].stateImage : kStateImageNone;
}

void MemoryPatternList::BeginRename(int row) {
  renameRow = row;
  ++renameCalls;
}

void MemoryPatternList::SetSelected(int row, bool selected) {
  if (Valid(row)) rows_[row].selected = selected;
}

void MemoryPatternList::ClearSelection() {
  for (Row& row : rows_) row.selected = false;
  focused_ = -1;
}

}  // namespace listcraft
