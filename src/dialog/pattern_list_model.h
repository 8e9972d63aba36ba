// The pattern list as the dialog's rules see it: rows of (name, format) kept in sorted order, a
// selection of any number of rows, one focused row and a state image per row (the default
// marker). Every text is UTF-8. The window code mirrors these operations onto the real list view;
// the tests' double (dialog/fake/memory_pattern_list.h) holds them in memory.
#pragma once

#include <cstddef>
#include <string>

namespace listcraft {

/// Column 0 holds the name ("Names"), column 1 the format ("Format").
constexpr int kNameColumn = 0;
constexpr int kFormatColumn = 1;

/// State images of a row: none (never marked), blank (lost the marker), check mark (default).
constexpr int kStateImageNone = 0;
constexpr int kStateImageBlank = 1;
constexpr int kStateImageDefault = 2;

class PatternList {
 public:
  virtual ~PatternList() = default;

  /// Number of rows (LVM_GETITEMCOUNT).
  virtual int GetCount() = 0;

  /// Adds a row with `name` and an empty format at its sorted place: ascending by name without
  /// regard to case (LVM_INSERTITEM on a list with LVS_SORTASCENDING). Returns the new row's
  /// index, or -1 when it cannot be added. Rows at and after that index move down by one.
  virtual int InsertRow(const char* name) = 0;

  /// Sets the text of cell (`row`, `column`) (LVM_SETITEM with LVIF_TEXT). Does not move the
  /// row to another sorted place. False for a row or column that does not exist.
  virtual bool SetCellText(int row, int column, const char* text) = 0;

  /// Copies the text of cell (`row`, `column`) into `out` (`size` bytes, at least 1), cut on a
  /// character boundary to `size` - 1 bytes (LVM_GETITEMTEXT). Returns the bytes copied; `out`
  /// is empty for a cell that does not exist.
  virtual size_t GetCellText(int row, int column, char* out, size_t size) = 0;

  /// The whole text of cell (`row`, `column`) into `out` (empty for a cell that does not exist),
  /// however long. False when memory ran out. The default reads GetCellText into a buffer that
  /// grows until the text fits.
  virtual bool GetWholeCellText(int row, int column, std::string* out);

  /// The first row after `after` (-1: from the first row) whose name equals `name` without
  /// regard to case (LVM_FINDITEM with LVFI_STRING, no wrapping); -1 when none.
  virtual int FindName(const char* name, int after) = 0;

  /// The first selected row after `after` (-1: from the first row), or -1 (LVM_GETNEXTITEM
  /// with LVNI_SELECTED).
  virtual int GetNextSelected(int after) = 0;
  /// Number of selected rows (LVM_GETSELECTEDCOUNT).
  virtual int GetSelectedCount() = 0;
  /// The row that has the focus, or -1 (LVM_GETNEXTITEM with LVNI_FOCUSED).
  virtual int GetFocusedRow() = 0;

  /// Selects `row` and gives it the focus (the focus leaves any other row; other selected rows
  /// stay selected), then scrolls it fully into view.
  virtual void SelectAndFocus(int row) = 0;
  /// Selects every row (LVM_SETITEMSTATE with row -1).
  virtual void SelectAll() = 0;

  /// Deletes one row (LVM_DELETEITEM); rows after it move up by one. False when there is none.
  virtual bool DeleteRow(int row) = 0;
  /// Deletes every row at once (LVM_DELETEALLITEMS).
  virtual void DeleteAllRows() = 0;

  /// Shows state image `image` (kStateImage*) on `row`; nothing for a row that does not exist.
  virtual void SetStateImage(int row, int image) = 0;
  /// The state image shown on `row`; kStateImageNone for a row that does not exist.
  virtual int GetStateImage(int row) = 0;

  /// Sizes the name column to its content and the format column to the larger of its content
  /// and its header (LVSCW_AUTOSIZE, LVSCW_AUTOSIZE_USEHEADER).
  virtual void AutosizeColumns() = 0;

  /// Gives the keyboard focus to the list and starts editing the name of `row` (SetFocus,
  /// LVM_EDITLABEL). May be called while an end-of-edit notification of that row is being
  /// handled: the window code then starts the new edit once the old one has ended.
  virtual void BeginRename(int row) = 0;
};

}  // namespace listcraft
