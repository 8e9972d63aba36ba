#include "dialog/gtk/pattern_list_store.h"

#include <cstring>
#include <vector>

#include "platform/text.h"
#include "platform/unicode.h"

namespace listcraft {
namespace {

// The default row carries a check mark in a column of its own, read out as a word of its own by
// a screen reader; a row that lost the marker shows nothing, as the blank image does.
void ShowMarker(GtkTreeViewColumn*, GtkCellRenderer* renderer, GtkTreeModel* model,
                GtkTreeIter* iter, gpointer) {
  int image = kStateImageNone;
  gtk_tree_model_get(model, iter, kStoreStateImage, &image, -1);
  g_object_set(renderer, "text", image == kStateImageDefault ? "\u2713" : "", nullptr);
}

}  // namespace

PatternListStore::PatternListStore()
    : store_(gtk_list_store_new(kStoreColumnCount, G_TYPE_STRING, G_TYPE_STRING, G_TYPE_INT)),
      view_(GTK_TREE_VIEW(gtk_tree_view_new_with_model(GTK_TREE_MODEL(store_)))) {
  g_object_ref_sink(view_);
  gtk_tree_view_set_enable_search(view_, FALSE);
  gtk_tree_selection_set_mode(gtk_tree_view_get_selection(view_), GTK_SELECTION_MULTIPLE);

  GtkCellRenderer* marker = gtk_cell_renderer_text_new();
  GtkTreeViewColumn* markerColumn =
      gtk_tree_view_column_new_with_attributes("Default", marker, nullptr);
  gtk_tree_view_column_set_cell_data_func(markerColumn, marker, ShowMarker, nullptr, nullptr);
  gtk_tree_view_append_column(view_, markerColumn);

  static const char* const kHeadings[] = {"Names", "Format"};
  const int storeColumns[] = {kStoreName, kStoreFormat};
  for (int column = 0; column < 2; ++column) {
    renderers_[column] = gtk_cell_renderer_text_new();
    g_object_set(renderers_[column], "editable", TRUE, nullptr);
    columns_[column] = gtk_tree_view_column_new_with_attributes(
        kHeadings[column], renderers_[column], "text", storeColumns[column], nullptr);
    gtk_tree_view_column_set_resizable(columns_[column], TRUE);
    gtk_tree_view_append_column(view_, columns_[column]);
  }
}

PatternListStore::~PatternListStore() {
  if (pendingSource_ != 0) g_source_remove(pendingSource_);
  g_object_unref(view_);
  g_object_unref(store_);
}

bool PatternListStore::IterAt(int row, GtkTreeIter* iter) {
  return row >= 0 &&
         gtk_tree_model_iter_nth_child(GTK_TREE_MODEL(store_), iter, nullptr, row) != FALSE;
}

int PatternListStore::GetCount() {
  return gtk_tree_model_iter_n_children(GTK_TREE_MODEL(store_), nullptr);
}

int PatternListStore::InsertRow(const char* name) {
  const char* wanted = name ? name : "";
  const int count = GetCount();
  int at = 0;
  GtkTreeIter iter;
  // After the rows that sort before it or equal it, as a sorted list view adds.
  for (bool more = IterAt(0, &iter); more && at < count;
       more = gtk_tree_model_iter_next(GTK_TREE_MODEL(store_), &iter) != FALSE) {
    gchar* text = nullptr;
    gtk_tree_model_get(GTK_TREE_MODEL(store_), &iter, kStoreName, &text, -1);
    const bool before = CompareAsciiNoCase(text ? text : "", wanted) <= 0;
    g_free(text);
    if (!before) break;
    ++at;
  }
  gtk_list_store_insert_with_values(store_, &iter, at, kStoreName, wanted, kStoreFormat, "",
                                    kStoreStateImage, kStateImageNone, -1);
  return at;
}

bool PatternListStore::SetCellText(int row, int column, const char* text) {
  GtkTreeIter iter;
  if ((column != kNameColumn && column != kFormatColumn) || !IterAt(row, &iter)) return false;
  gtk_list_store_set(store_, &iter, column == kNameColumn ? kStoreName : kStoreFormat,
                     text ? text : "", -1);
  return true;
}

size_t PatternListStore::GetCellText(int row, int column, char* out, size_t size) {
  if (size == 0) return 0;
  out[0] = '\0';
  GtkTreeIter iter;
  if ((column != kNameColumn && column != kFormatColumn) || !IterAt(row, &iter)) return 0;
  gchar* text = nullptr;
  gtk_tree_model_get(GTK_TREE_MODEL(store_), &iter,
                     column == kNameColumn ? kStoreName : kStoreFormat, &text, -1);
  const size_t length = text ? std::strlen(text) : 0;
  const size_t copied = CopyBounded(
      out, size,
      std::string_view(text ? text : "", Utf8Prefix(text ? text : "", length, size - 1)));
  g_free(text);
  return copied;
}

int PatternListStore::FindName(const char* name, int after) {
  const int count = GetCount();
  GtkTreeIter iter;
  for (int row = after < 0 ? 0 : after + 1; row < count && IterAt(row, &iter); ++row) {
    gchar* text = nullptr;
    gtk_tree_model_get(GTK_TREE_MODEL(store_), &iter, kStoreName, &text, -1);
    const bool equal = EqualsAsciiNoCase(text ? text : "", name ? name : "");
    g_free(text);
    if (equal) return row;
  }
  return -1;
}

int PatternListStore::GetNextSelected(int after) {
  GtkTreeSelection* selection = gtk_tree_view_get_selection(view_);
  const int count = GetCount();
  GtkTreeIter iter;
  for (int row = after < 0 ? 0 : after + 1; row < count && IterAt(row, &iter); ++row) {
    if (gtk_tree_selection_iter_is_selected(selection, &iter)) return row;
  }
  return -1;
}

int PatternListStore::GetSelectedCount() {
  return gtk_tree_selection_count_selected_rows(gtk_tree_view_get_selection(view_));
}

int PatternListStore::GetFocusedRow() {
  GtkTreePath* path = nullptr;
  gtk_tree_view_get_cursor(view_, &path, nullptr);
  if (path == nullptr) return -1;
  const int row = gtk_tree_path_get_indices(path)[0];
  gtk_tree_path_free(path);
  return row < GetCount() ? row : -1;
}

void PatternListStore::SelectAndFocus(int row) {
  GtkTreeIter iter;
  if (!IterAt(row, &iter)) return;
  GtkTreeSelection* selection = gtk_tree_view_get_selection(view_);
  // Moving the cursor selects its row alone; the rows selected before are selected again.
  std::vector<int> selected;
  for (int r = GetNextSelected(-1); r != -1; r = GetNextSelected(r)) selected.push_back(r);
  GtkTreePath* path = gtk_tree_path_new_from_indices(row, -1);
  gtk_tree_view_set_cursor(view_, path, nullptr, FALSE);
  for (int r : selected) {
    GtkTreeIter other;
    if (IterAt(r, &other)) gtk_tree_selection_select_iter(selection, &other);
  }
  gtk_tree_selection_select_path(selection, path);
  gtk_tree_view_scroll_to_cell(view_, path, nullptr, FALSE, 0, 0);
  gtk_tree_path_free(path);
}

void PatternListStore::SelectAll() {
  gtk_tree_selection_select_all(gtk_tree_view_get_selection(view_));
}

bool PatternListStore::DeleteRow(int row) {
  GtkTreeIter iter;
  if (!IterAt(row, &iter)) return false;
  // The view moves its cursor off a deleted row and selects the row it lands on; the rows
  // selected before (but the deleted one) are what stays selected.
  GtkTreeSelection* selection = gtk_tree_view_get_selection(view_);
  std::vector<int> selected;
  for (int r = GetNextSelected(-1); r != -1; r = GetNextSelected(r)) {
    if (r != row) selected.push_back(r > row ? r - 1 : r);
  }
  gtk_list_store_remove(store_, &iter);
  gtk_tree_selection_unselect_all(selection);
  for (int r : selected) {
    GtkTreeIter other;
    if (IterAt(r, &other)) gtk_tree_selection_select_iter(selection, &other);
  }
  return true;
}

void PatternListStore::DeleteAllRows() { gtk_list_store_clear(store_); }

void PatternListStore::SetStateImage(int row, int image) {
  GtkTreeIter iter;
  if (IterAt(row, &iter)) gtk_list_store_set(store_, &iter, kStoreStateImage, image, -1);
}

int PatternListStore::GetStateImage(int row) {
  GtkTreeIter iter;
  if (!IterAt(row, &iter)) return kStateImageNone;
  int image = kStateImageNone;
  gtk_tree_model_get(GTK_TREE_MODEL(store_), &iter, kStoreStateImage, &image, -1);
  return image;
}

void PatternListStore::AutosizeColumns() { gtk_tree_view_columns_autosize(view_); }

void PatternListStore::BeginRename(int row) { EditCell(row, kNameColumn); }

void PatternListStore::EditCell(int row, int column) {
  pendingRow_ = row;
  pendingColumn_ = column;
  if (pendingSource_ == 0) pendingSource_ = g_idle_add(&PatternListStore::StartPendingEdit, this);
}

gboolean PatternListStore::StartPendingEdit(gpointer data) {
  auto* self = static_cast<PatternListStore*>(data);
  self->pendingSource_ = 0;
  GtkTreeIter iter;
  if (!self->IterAt(self->pendingRow_, &iter)) return G_SOURCE_REMOVE;
  GtkTreePath* path = gtk_tree_path_new_from_indices(self->pendingRow_, -1);
  gtk_widget_grab_focus(GTK_WIDGET(self->view_));
  gtk_tree_view_scroll_to_cell(self->view_, path, nullptr, FALSE, 0, 0);
  gtk_tree_view_set_cursor_on_cell(self->view_, path, self->columns_[self->pendingColumn_],
                                   self->renderers_[self->pendingColumn_], TRUE);
  gtk_tree_path_free(path);
  return G_SOURCE_REMOVE;
}

}  // namespace listcraft
