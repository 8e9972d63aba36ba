#include "dialog/gtk/pattern_dialog.h"

#include <cstring>
#include <string>

#include "dialog/commands.h"
#include "dialog/window_pos.h"
#include "engine/copy.h"
#include "platform/text.h"
#include "dialog/shipped_text.h"
#include "resources/resource.h"
#include "resources/strings.h"

namespace listcraft {
namespace {

constexpr size_t kPreviewBuffer = 4096;
// The smallest window that still shows every button and a few rows.
constexpr int kMinWidth = 420;
constexpr int kMinHeight = 260;
// Rows the list shows at the default size.
constexpr int kShownRows = 12;

// A label of the string table ("C&lose") with its mnemonic as GTK marks it ("C_lose"); a label
// without one gets `fallback` (a GTK label) so that every button has its key.
std::string ButtonLabel(unsigned id, const char* fallback) {
  const char* text = ShippedText(id);
  std::string label;
  bool marked = false;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (p[0] == '&' && p[1] == '&') {
      label += '&';
      ++p;
    } else if (*p == '&') {
      label += '_';
      marked = true;
    } else if (*p == '_') {
      label += "__";
    } else {
      label += *p;
    }
  }
  return marked || fallback == nullptr ? label : std::string(fallback);
}

// The preview's CR LF line breaks as the one line feed that a GTK label breaks on.
std::string WithLineFeeds(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (p[0] == '\r' && p[1] == '\n') continue;
    out += *p;
  }
  return out;
}

void SetAccessibleName(GtkWidget* widget, const char* name) {
  atk_object_set_name(gtk_widget_get_accessible(widget), name);
}

}  // namespace

size_t GtkPrompts::LoadText(unsigned id, char* out, size_t size) {
  if (size == 0) return 0;
  out[0] = '\0';
  const char* text = ShippedText(id);
  return text ? CopyBounded(out, size, text) : 0;
}

void GtkPrompts::ShowMessage(const char* text, const char* caption) {
  GtkWidget* box = gtk_message_dialog_new(owner_, GTK_DIALOG_MODAL, GTK_MESSAGE_OTHER,
                                          GTK_BUTTONS_OK, "%s", text ? text : "");
  gtk_window_set_title(GTK_WINDOW(box), caption && *caption ? caption : LISTCRAFT_TEXT_CAPTION);
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
}

GtkPatternDialog::GtkPatternDialog(const Services& services, const SettingsFile& settings,
                                   DropList& drop, const char* initialPattern,
                                   std::function<std::string()> clipboardError)
    : services_(services),
      settings_(settings),
      drop_(drop),
      clipboardError_(std::move(clipboardError)),
      rules_(list_, settings_, prompts_, initialPattern, initialPattern),
      preview_(services, drop) {}

GtkPatternDialog::~GtkPatternDialog() {
  if (window_ != nullptr) gtk_widget_destroy(window_);
}

DialogEnd GtkPatternDialog::Run() {
  Build();
  rules_.FillPatternList();
  ShowPreviewOfSelectedRow();
  UpdateButtons();
  RestoreWindowPos();
  running_ = true;
  gtk_widget_show_all(window_);
  gtk_widget_grab_focus(list_.view());
  gtk_main();
  return end_;
}

GtkWidget* GtkPatternDialog::AddButton(GtkWidget* box, const char* label, GCallback handler) {
  GtkWidget* button = gtk_button_new_with_mnemonic(label);
  g_signal_connect(button, "clicked", handler, this);
  gtk_box_pack_start(GTK_BOX(box), button, FALSE, FALSE, 0);
  return button;
}

void GtkPatternDialog::Build() {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  prompts_.SetOwner(GTK_WINDOW(window_));
  gtk_window_set_title(GTK_WINDOW(window_), LISTCRAFT_TEXT_CAPTION);
  gtk_window_set_icon_name(GTK_WINDOW(window_), "edit-copy");
  g_signal_connect(window_, "delete-event", G_CALLBACK(OnDeleteEvent), this);
  g_signal_connect(window_, "key-press-event", G_CALLBACK(OnKeyPress), this);
  g_signal_connect_after(window_, "map-event", G_CALLBACK(OnMapped), this);

  GtkWidget* outer = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
  gtk_container_set_border_width(GTK_CONTAINER(outer), 8);
  gtk_container_add(GTK_CONTAINER(window_), outer);
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  gtk_box_pack_start(GTK_BOX(outer), row, TRUE, TRUE, 0);

  GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_AUTOMATIC,
                                 GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroller), GTK_SHADOW_IN);
  // The window opens wide enough for the names and formats whole, and tall enough for a dozen.
  gtk_scrolled_window_set_propagate_natural_width(GTK_SCROLLED_WINDOW(scroller), TRUE);
  gtk_container_add(GTK_CONTAINER(scroller), list_.view());
  gtk_box_pack_start(GTK_BOX(row), scroller, TRUE, TRUE, 0);
  SetAccessibleName(list_.view(), "Patterns");

  GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(list_.view()));
  g_signal_connect(selection, "changed", G_CALLBACK(OnSelectionChanged), this);
  g_signal_connect(list_.view(), "row-activated", G_CALLBACK(OnRowActivated), this);
  g_signal_connect(list_.renderer(kNameColumn), "edited", G_CALLBACK(OnNameEdited), this);
  g_signal_connect(list_.renderer(kFormatColumn), "edited", G_CALLBACK(OnFormatEdited), this);
  for (int column : {kNameColumn, kFormatColumn}) {
    g_signal_connect(list_.renderer(column), "editing-started", G_CALLBACK(OnEditingStarted), this);
    g_signal_connect(list_.renderer(column), "editing-canceled", G_CALLBACK(OnEditingCanceled),
                     this);
  }

  GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
  gtk_box_pack_start(GTK_BOX(row), buttons, FALSE, FALSE, 0);
  copyButton_ = AddButton(buttons, ButtonLabel(ID_CMD_COPY, nullptr).c_str(), G_CALLBACK(OnCopy));
  AddButton(buttons, ButtonLabel(ID_CMD_CLOSE, nullptr).c_str(), G_CALLBACK(OnClose));
  AddButton(buttons, ButtonLabel(ID_CMD_INSERT, nullptr).c_str(), G_CALLBACK(OnInsert));
  AddButton(buttons, "_Rename", G_CALLBACK(OnRename));
  AddButton(buttons, "Edit _format", G_CALLBACK(OnEditFormat));
  deleteButton_ =
      AddButton(buttons, ButtonLabel(ID_CMD_DELETE, nullptr).c_str(), G_CALLBACK(OnDelete));
  AddButton(buttons, ButtonLabel(ID_CMD_DEFAULT, "Defa_ult").c_str(), G_CALLBACK(OnDefault));
  gtk_widget_set_can_default(copyButton_, TRUE);
  gtk_window_set_default(GTK_WINDOW(window_), copyButton_);

  previewLine_ = gtk_label_new("");
  gtk_label_set_xalign(GTK_LABEL(previewLine_), 0);
  gtk_label_set_yalign(GTK_LABEL(previewLine_), 0);
  gtk_label_set_selectable(GTK_LABEL(previewLine_), TRUE);
  gtk_label_set_ellipsize(GTK_LABEL(previewLine_), PANGO_ELLIPSIZE_END);
  gtk_label_set_lines(GTK_LABEL(previewLine_), SelectionPreview::kShownNames + 1);
  gtk_widget_set_can_focus(previewLine_, FALSE);
  SetAccessibleName(previewLine_, "Preview");
  gtk_box_pack_start(GTK_BOX(outer), previewLine_, FALSE, FALSE, 0);

  gtk_widget_set_size_request(window_, kMinWidth, kMinHeight);
  // Rows tall enough for kShownRows at the default size.
  int rowHeight = 0;
  gtk_cell_renderer_get_preferred_height(list_.renderer(kNameColumn), list_.view(), nullptr,
                                         &rowHeight);
  gtk_scrolled_window_set_min_content_height(GTK_SCROLLED_WINDOW(scroller),
                                             (rowHeight + 2) * (kShownRows + 1));
}

bool GtkPatternDialog::WorkArea(Rect* workArea) {
  GdkDisplay* display = gtk_widget_get_display(window_);
  GdkWindow* shown = gtk_widget_get_window(window_);
  GdkMonitor* monitor = nullptr;
  if (display != nullptr && shown != nullptr) {
    monitor = gdk_display_get_monitor_at_window(display, shown);
  }
  if (monitor == nullptr && display != nullptr) monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr && display != nullptr) monitor = gdk_display_get_monitor(display, 0);
  if (monitor == nullptr) return false;
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  *workArea = Rect{area.x, area.y, area.x + area.width, area.y + area.height};
  return true;
}

void GtkPatternDialog::RestoreWindowPos() {
  Rect stored{};
  const bool haveStored = settings_.ReadWindowPos(&stored);
  Rect workArea{};
  const bool haveWorkArea = WorkArea(&workArea);
  int width = 0;
  int height = 0;
  gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
  const WindowPosPlan plan = listcraft::RestoreWindowPos(
      haveStored ? &stored : nullptr, haveWorkArea ? &workArea : nullptr, Rect{0, 0, width, height},
      kMinWidth, kMinHeight);
  if (plan.choice == WindowPosChoice::kStored) {
    // A stored size larger than the screen shrinks to the work area (and, once the frame's
    // decorations are known, to what leaves room for them: FitFrameToWorkArea).
    int w = plan.rect.right - plan.rect.left;
    int h = plan.rect.bottom - plan.rect.top;
    if (haveWorkArea) {
      if (w > workArea.right - workArea.left) w = workArea.right - workArea.left;
      if (h > workArea.bottom - workArea.top) h = workArea.bottom - workArea.top;
    }
    gtk_window_set_default_size(GTK_WINDOW(window_), w, h);
    // Under Wayland the compositor places windows; there the position is not ours to set.
    gtk_window_move(GTK_WINDOW(window_), plan.rect.left, plan.rect.top);
  } else {
    gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
  }
}

void GtkPatternDialog::FitFrameToWorkArea() {
  GdkWindow* shown = gtk_widget_get_window(window_);
  Rect area{};
  if (shown == nullptr || !WorkArea(&area)) return;
  GdkRectangle frame;
  gdk_window_get_frame_extents(shown, &frame);
  int width = 0;
  int height = 0;
  gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
  const int decorationWidth = frame.width - width;
  const int decorationHeight = frame.height - height;
  const int areaWidth = area.right - area.left;
  const int areaHeight = area.bottom - area.top;
  bool changed = false;
  if (frame.width > areaWidth) {
    width = areaWidth - decorationWidth;
    frame.width = areaWidth;
    changed = true;
  }
  if (frame.height > areaHeight) {
    height = areaHeight - decorationHeight;
    frame.height = areaHeight;
    changed = true;
  }
  if (changed) gtk_window_resize(GTK_WINDOW(window_), width, height);
  int x = frame.x;
  int y = frame.y;
  if (x + frame.width > area.right) x = area.right - frame.width;
  if (x < area.left) x = area.left;
  if (y + frame.height > area.bottom) y = area.bottom - frame.height;
  if (y < area.top) y = area.top;
  if (x != frame.x || y != frame.y) gtk_window_move(GTK_WINDOW(window_), x, y);
}

gboolean GtkPatternDialog::OnMapped(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkPatternDialog*>(self)->FitFrameToWorkArea();
  return FALSE;
}

void GtkPatternDialog::SaveWindowPos() {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  gtk_window_get_position(GTK_WINDOW(window_), &x, &y);
  gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
  if (width > 0 && height > 0) settings_.WriteWindowPos(Rect{x, y, x + width, y + height});
}

void GtkPatternDialog::UpdateButtons() {
  const ToolbarState state = UpdateToolbarState(list_.GetSelectedCount(), false);
  gtk_widget_set_sensitive(copyButton_, state.copyEnabled);
  gtk_widget_set_sensitive(deleteButton_, state.deleteEnabled);
}

void GtkPatternDialog::ShowPreview(const char* pattern) {
  char text[kPreviewBuffer];
  text[0] = '\0';
  if (pattern != nullptr) preview_.Build(pattern, text, sizeof text);
  gtk_label_set_text(GTK_LABEL(previewLine_), WithLineFeeds(text).c_str());
}

void GtkPatternDialog::ShowPreviewOfSelectedRow() {
  char format[kStoredTextBuffer];
  format[0] = '\0';
  const int row = list_.GetNextSelected(-1);
  if (row >= 0) list_.GetCellText(row, kFormatColumn, format, sizeof format);
  ShowPreview(row >= 0 ? format : nullptr);
}

bool GtkPatternDialog::CopyNames(const char* pattern, std::string* why) {
  GrowingText text;
  if (AppendFileNames(services_, drop_, pattern, &text)) {
    if (services_.clipboard.SetText(text.data())) return true;
    *why = clipboardError_ ? clipboardError_() : "";
    if (why->empty()) *why = "the clipboard did not take the text";
    return false;
  }
  // The engine only answers false: the names that cannot be read are the usual cause.
  char name[4096];
  for (uint32_t i = 0; i < drop_.GetCount(); ++i) {
    if (drop_.GetName(i, name, sizeof name) &&
        services_.files.GetAttributes(name) == kInvalidFileAttributes) {
      *why += std::string(why->empty() ? "" : "\n") + "cannot find '" + name + "'";
    }
  }
  if (why->empty()) *why = "the copy failed (out of memory?)";
  return false;
}

void GtkPatternDialog::Copy() {
  if (!running_) return;
  rules_.TakeChosenPattern();
  rules_.SavePatternList();
  char pattern[kStoredTextBuffer];
  CopyBounded(pattern, sizeof pattern, rules_.chosenPattern());
  // With no row chosen the copy uses the default pattern, as the menu's own entry does.
  if (pattern[0] == '\0' &&
      settings_.ReadDefaultPattern(pattern, sizeof pattern, kPosixDefaultPattern) == 0) {
    CopyBounded(pattern, sizeof pattern, kPosixDefaultPattern);
  }
  std::string why;
  if (!CopyNames(pattern, &why)) {
    prompts_.ShowMessage(("The names were not copied: " + why).c_str(), LISTCRAFT_TEXT_CAPTION);
    return;
  }
  Finish(DialogEnd::kCopied);
}

void GtkPatternDialog::Close() {
  if (!running_) return;
  rules_.SavePatternList(false);
  Finish(DialogEnd::kClosed);
}

void GtkPatternDialog::Finish(DialogEnd end) {
  end_ = end;
  running_ = false;
  SaveWindowPos();
  gtk_widget_hide(window_);
  gtk_main_quit();
}

void GtkPatternDialog::EndEdit(int column, const gchar* pathText, const gchar* text) {
  editing_ = false;
  if (!running_) return;
  GtkTreePath* path = gtk_tree_path_new_from_string(pathText);
  const int row = path ? gtk_tree_path_get_indices(path)[0] : -1;
  if (path) gtk_tree_path_free(path);
  if (row >= 0 && rules_.ValidatePatternName(row, column, text)) {
    list_.SetCellText(row, column, text);
  }
  // A refused or cancelled edit leaves the row as it was.
  ShowPreviewOfSelectedRow();
}

void GtkPatternDialog::OnCopy(GtkWidget*, gpointer self) {
  static_cast<GtkPatternDialog*>(self)->Copy();
}
void GtkPatternDialog::OnClose(GtkWidget*, gpointer self) {
  static_cast<GtkPatternDialog*>(self)->Close();
}
void GtkPatternDialog::OnInsert(GtkWidget*, gpointer self) {
  static_cast<GtkPatternDialog*>(self)->rules_.InsertPattern();
}
void GtkPatternDialog::OnRename(GtkWidget*, gpointer data) {
  auto* self = static_cast<GtkPatternDialog*>(data);
  const int row = self->list_.GetFocusedRow();
  if (row >= 0) self->list_.BeginRename(row);
}
void GtkPatternDialog::OnEditFormat(GtkWidget*, gpointer data) {
  auto* self = static_cast<GtkPatternDialog*>(data);
  const int row = self->list_.GetNextSelected(-1);
  if (row >= 0) self->list_.EditCell(row, kFormatColumn);
}
void GtkPatternDialog::OnDelete(GtkWidget*, gpointer data) {
  auto* self = static_cast<GtkPatternDialog*>(data);
  DeleteSelected(self->list_);
  gtk_widget_grab_focus(self->list_.view());
}
void GtkPatternDialog::OnDefault(GtkWidget*, gpointer data) {
  auto* self = static_cast<GtkPatternDialog*>(data);
  ToggleDefault(self->list_, self->list_.GetFocusedRow());
}

void GtkPatternDialog::OnSelectionChanged(GtkTreeSelection*, gpointer data) {
  auto* self = static_cast<GtkPatternDialog*>(data);
  self->UpdateButtons();
  // While a cell is edited the preview follows the editor's text instead.
  if (!self->editing_) self->ShowPreviewOfSelectedRow();
}

void GtkPatternDialog::OnRowActivated(GtkTreeView*, GtkTreePath*, GtkTreeViewColumn*,
                                      gpointer self) {
  static_cast<GtkPatternDialog*>(self)->Copy();
}

void GtkPatternDialog::OnNameEdited(GtkCellRendererText*, gchar* path, gchar* text, gpointer self) {
  static_cast<GtkPatternDialog*>(self)->EndEdit(kNameColumn, path, text);
}
void GtkPatternDialog::OnFormatEdited(GtkCellRendererText*, gchar* path, gchar* text,
                                      gpointer self) {
  static_cast<GtkPatternDialog*>(self)->EndEdit(kFormatColumn, path, text);
}

void GtkPatternDialog::OnEditingStarted(GtkCellRenderer* renderer, GtkCellEditable* editable,
                                        gchar*, gpointer data) {
  auto* self = static_cast<GtkPatternDialog*>(data);
  self->editing_ = true;
  if (renderer == self->list_.renderer(kFormatColumn) && GTK_IS_ENTRY(editable)) {
    SetAccessibleName(GTK_WIDGET(editable), "Format");
    g_signal_connect(editable, "changed", G_CALLBACK(OnFormatTyped), self);
  } else if (GTK_IS_ENTRY(editable)) {
    SetAccessibleName(GTK_WIDGET(editable), "Name");
  }
}

void GtkPatternDialog::OnEditingCanceled(GtkCellRenderer*, gpointer data) {
  auto* self = static_cast<GtkPatternDialog*>(data);
  self->editing_ = false;
  self->ShowPreviewOfSelectedRow();
}

void GtkPatternDialog::OnFormatTyped(GtkEditable* editable, gpointer data) {
  auto* self = static_cast<GtkPatternDialog*>(data);
  char format[kStoredTextBuffer];
  CopyBounded(format, sizeof format, gtk_entry_get_text(GTK_ENTRY(editable)));
  self->ShowPreview(format);
}

// The keys of the Windows dialog's list: Insert adds a pattern, F2 renames, F3 edits the format,
// Delete deletes, Escape closes. While a cell is edited its editor has them.
gboolean GtkPatternDialog::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto* self = static_cast<GtkPatternDialog*>(data);
  if (self->editing_ || !self->running_) return FALSE;
  const bool plain = (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SHIFT_MASK)) == 0;
  if (!plain) return FALSE;
  const bool inList = gtk_widget_has_focus(self->list_.view());
  switch (event->keyval) {
    case GDK_KEY_Escape:
      self->Close();
      return TRUE;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert:
      self->rules_.InsertPattern();
      return TRUE;
    case GDK_KEY_F2:
      OnRename(nullptr, self);
      return TRUE;
    case GDK_KEY_F3:
      OnEditFormat(nullptr, self);
      return TRUE;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
      if (!inList) return FALSE;
      OnDelete(nullptr, self);
      return TRUE;
    default:
      return FALSE;
  }
}

gboolean GtkPatternDialog::OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<GtkPatternDialog*>(self)->Close();
  return TRUE;
}

}  // namespace listcraft
