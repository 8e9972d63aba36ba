// The rules' view of the pattern list carried out on a real list-view control, with the list's
// wide messages: the rules' UTF-8 goes in and comes out whole, in any language.
#pragma once

#include <windows.h>

#include "dialog/pattern_list_model.h"

namespace listcraft {

/// A message posted to the list to start a rename once the edit that is ending has gone;
/// wParam is the row.
constexpr UINT kDeferredRename = WM_APP + 0x1C;

class ListViewRows : public PatternList {
 public:
  void SetWindow(HWND list) { list_ = list; }
  HWND window() const { return list_; }

  /// While set, BeginRename posts kDeferredRename instead of starting at once: the list
  /// cannot start an edit while it is still ending the one before.
  void SetEndingEdit(bool ending) { endingEdit_ = ending; }

  int GetCount() override;
  int InsertRow(const char* name) override;
  bool SetCellText(int row, int column, const char* text) override;
  size_t GetCellText(int row, int column, char* out, size_t size) override;
  int FindName(const char* name, int after) override;
  int GetNextSelected(int after) override;
  int GetSelectedCount() override;
  int GetFocusedRow() override;
  void SelectAndFocus(int row) override;
  void SelectAll() override;
  bool DeleteRow(int row) override;
  void DeleteAllRows() override;
  void SetStateImage(int row, int image) override;
  int GetStateImage(int row) override;
  void AutosizeColumns() override;
  void BeginRename(int row) override;

  /// Starts the list's own label editing on `row` now (focus to the list, LVM_EDITLABEL).
  void StartRename(int row);

  /// The same as SetCellText and GetCellText with the list's own wide text (`size` units).
  bool SetCellWideText(int row, int column, const wchar_t* text);
  size_t GetCellWideText(int row, int column, wchar_t* out, size_t size);

 private:
  /// The width in pixels of `text` in the list's font (LVM_GETSTRINGWIDTHW).
  int StringWidth(const wchar_t* text);

  HWND list_ = nullptr;
  bool endingEdit_ = false;
};

}  // namespace listcraft
