// The pattern list on GTK 3: the rows in a GtkListStore shown by a GtkTreeView with a marker
// column, the name and the format, so that the dialog's portable rules work on the real view.
// Row numbers are the store's positions.
#pragma once

#include <gtk/gtk.h>

#include "dialog/pattern_list_model.h"

namespace listcraft {

/// The store's columns.
enum StoreColumn { kStoreName, kStoreFormat, kStoreStateImage, kStoreColumnCount };

class PatternListStore : public PatternList {
 public:
  /// Makes the store and a view of it, in multiple selection; the names and formats are
  /// edited in place by their cell renderers (nameRenderer(), formatRenderer()), whose edits the
  /// dialog checks before it applies them. The view belongs to the widget tree it is packed in.
  PatternListStore();
  ~PatternListStore() override;
  PatternListStore(const PatternListStore&) = delete;
  PatternListStore& operator=(const PatternListStore&) = delete;

  GtkWidget* view() const { return GTK_WIDGET(view_); }
  GtkTreeViewColumn* column(int column) const { return columns_[column]; }
  GtkCellRenderer* renderer(int column) const { return renderers_[column]; }

  /// Starts editing cell (`row`, `column`) once the main loop is idle again: an edit that is
  /// just ending (a refused rename) must be gone before the next one starts.
  void EditCell(int row, int column);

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

 private:
  bool IterAt(int row, GtkTreeIter* iter);
  static gboolean StartPendingEdit(gpointer self);

  GtkListStore* store_;
  GtkTreeView* view_;
  GtkTreeViewColumn* columns_[2];
  GtkCellRenderer* renderers_[2];
  int pendingRow_ = -1;
  int pendingColumn_ = 0;
  guint pendingSource_ = 0;
};

}  // namespace listcraft
