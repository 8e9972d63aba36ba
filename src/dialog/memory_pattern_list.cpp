#include "dialog/memory_pattern_list.h"

#include <cstring>
#include <new>

namespace listcraft {

namespace {

unsigned char FoldAscii(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

}  // namespace

int CompareNamesNoCase(const char* a, const char* b) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(a ? a : "");
  const unsigned char* q = reinterpret_cast<const unsigned char*>(b ? b : "");
  for (;; ++p, ++q) {
    unsigned char x = FoldAscii(*p);
    unsigned char y = FoldAscii(*q);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

int MemoryPatternList::GetCount() { return static_cast<int>(rows_.size()); }

int MemoryPatternList::InsertRow(const char* name) {
  if (failInserts_) return -1;
  size_t at = 0;
  while (at < rows_.size() && CompareNamesNoCase(rows_[at].name.c_str(), name) <= 0) ++at;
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
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return n;
}

int MemoryPatternList::FindName(const char* name, int after) {
  for (int i = after < 0 ? 0 : after + 1; i < GetCount(); ++i) {
    if (CompareNamesNoCase(rows_[i].name.c_str(), name) == 0) return i;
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
