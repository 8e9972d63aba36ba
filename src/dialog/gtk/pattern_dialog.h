// The pattern dialog on GTK 3: the user's named patterns in a list with the default marked, the
// buttons of the Windows dialog with their mnemonics, and a preview line below, run by the GTK
// main loop until the user copies or closes. The rules are the portable ones of the dialog
// folder; this file only carries them out on GTK widgets.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "dialog/dialog_prompts.h"
#include "dialog/gtk/pattern_list_store.h"
#include "dialog/pattern_rules.h"
#include "dialog/selection_preview.h"
#include "platform/drop_list.h"
#include "platform/services.h"
#include "settings/settings_file.h"

namespace listcraft {

/// The module's strings from the shared string table, and modal message dialogs over the
/// dialog window (or alone, before it exists).
class GtkPrompts : public DialogPrompts {
 public:
  void SetOwner(GtkWindow* owner) { owner_ = owner; }
  size_t LoadText(unsigned id, char* out, size_t size) override;
  void ShowMessage(const char* text, const char* caption) override;

 private:
  GtkWindow* owner_ = nullptr;
};

/// What ended the dialog.
enum class DialogEnd {
  kCopied,  ///< Copy: the text is on the clipboard
  kClosed,  ///< Close, Escape or the window's close button
};

class GtkPatternDialog {
 public:
  /// `services` copy the names (their clipboard takes the text) and `settings` is the file the
  /// list is filled from and saved to; `drop` is the selection, `initialPattern` the format of
  /// inserted rows and the default pattern (marked when DefaultPattern is missing, saved when
  /// no row is marked). `clipboardError` tells why the services' clipboard refused the last text
  /// (empty: no reason known). All of them must outlive the dialog. Creates no window.
  GtkPatternDialog(const Services& services, const SettingsFile& settings, DropList& drop,
                   const char* initialPattern, std::function<std::string()> clipboardError);
  ~GtkPatternDialog();
  GtkPatternDialog(const GtkPatternDialog&) = delete;
  GtkPatternDialog& operator=(const GtkPatternDialog&) = delete;

  /// Builds and shows the window, runs the main loop until the user copies or closes, and
  /// returns what ended it. A copy that fails leaves the dialog open with the reason shown.
  DialogEnd Run();

 private:
  void Build();
  GtkWidget* AddButton(GtkWidget* box, const char* label, GCallback handler);
  void RestoreWindowPos();
  void SaveWindowPos();
  /// The work area of the screen the window is on; false when there is none.
  bool WorkArea(Rect* area);
  /// Moves and shrinks the shown window so that its frame, decorations included, lies within
  /// the work area.
  void FitFrameToWorkArea();
  static gboolean OnMapped(GtkWidget*, GdkEvent*, gpointer self);
  void UpdateButtons();
  void ShowPreview(const char* pattern);
  void ShowPreviewOfSelectedRow();
  void Copy();
  void Close();
  void Finish(DialogEnd end);
  /// The copy of the selection with `pattern`; false with the reason in `why`.
  bool CopyNames(const char* pattern, std::string* why);
  void EndEdit(int column, const gchar* pathText, const gchar* text);

  static void OnCopy(GtkWidget*, gpointer self);
  static void OnClose(GtkWidget*, gpointer self);
  static void OnInsert(GtkWidget*, gpointer self);
  static void OnRename(GtkWidget*, gpointer self);
  static void OnEditFormat(GtkWidget*, gpointer self);
  static void OnDelete(GtkWidget*, gpointer self);
  static void OnDefault(GtkWidget*, gpointer self);
  static void OnSelectionChanged(GtkTreeSelection*, gpointer self);
  static void OnRowActivated(GtkTreeView*, GtkTreePath*, GtkTreeViewColumn*, gpointer self);
  static void OnNameEdited(GtkCellRendererText*, gchar* path, gchar* text, gpointer self);
  static void OnFormatEdited(GtkCellRendererText*, gchar* path, gchar* text, gpointer self);
  static void OnEditingStarted(GtkCellRenderer*, GtkCellEditable* editable, gchar* path,
                               gpointer self);
  static void OnEditingCanceled(GtkCellRenderer*, gpointer self);
  static void OnFormatTyped(GtkEditable* editable, gpointer self);
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer self);

  const Services& services_;
  SettingsFile settings_;
  DropList& drop_;
  std::function<std::string()> clipboardError_;
  GtkPrompts prompts_;
  PatternListStore list_;
  PatternRules rules_;
  SelectionPreview preview_;
  GtkWidget* window_ = nullptr;
  GtkWidget* previewLine_ = nullptr;
  GtkWidget* copyButton_ = nullptr;
  GtkWidget* deleteButton_ = nullptr;
  bool editing_ = false;
  bool running_ = false;
  DialogEnd end_ = DialogEnd::kClosed;
};

}  // namespace listcraft
