// A PatternList held in memory for tests: what the real list view does. Names sort by their
// bytes with ASCII letters folded to lower case; equal names keep the order in which they were
// added.
#pragma once

#include <string>
#include <vector>

#include "dialog/pattern_list_model.h"

namespace listcraft {

class MemoryPatternList : public PatternList {
 public:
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
  void AutosizeColumns() override { ++autosizeCalls; }
  void BeginRename(int row) override;

  /// Selects or deselects one row without touching the focus (a click with Control held).
  void SetSelected(int row, bool selected);
  /// Clears the whole selection and the focus (a click beside all rows).
  void ClearSelection();
  /// Makes InsertRow fail from now on (a list that refuses new rows).
  void FailInserts(bool fail) { failInserts_ = fail; }

  /// What the window would have been asked to do.
  int autosizeCalls = 0;
  int renameRow = -1;  ///< the row of the last BeginRename, -1 before any
  int renameCalls = 0;

 private:
  struct Row {
    std::string name;
    std::string format;
    bool selected = false;
    int stateImage = kStateImageNone;
  };
  bool Valid(int row) const { return row >= 0 && row < static_cast<int>(rows_.size()); }

  std::vector<Row> rows_;
  int focused_ = -1;
  bool failInserts_ = false;
};

}  // namespace listcraft
