// The pattern dialog: a resizable top-level window with the user's named patterns, a column of
// six toolbar buttons, an icon, a credit link and a size grip, run by a message loop of its own
// on the calling thread until the user chooses Copy or Close.
#pragma once

#include <windows.h>

#include <cstdint>

#include "dialog/pattern_rules.h"
#include "dialog/selection_preview.h"
#include "dialog/win32/help_file.h"
#include "platform/win32/scoped_win32.h"
#include "dialog/win32/layout_resizer.h"
#include "dialog/win32/link_label.h"
#include "dialog/win32/message_map.h"
#include "dialog/win32/pattern_list_view.h"
#include "settings/settings_file.h"

namespace listcraft {

/// Result codes of PatternDialog::Run.
constexpr int32_t kDialogNotRun = -1;  ///< not created, or ended by a quit message
constexpr int32_t kDialogCopy = 1;     ///< Copy: chosenPattern holds the format (maybe empty)
constexpr int32_t kDialogClose = 2;    ///< Close: nothing is to be copied

/// The message boxes of the dialog's rules, owned by the dialog window, and the module's strings.
class WindowPrompts : public DialogPrompts {
 public:
  explicit WindowPrompts(HINSTANCE instance) : instance_(instance) {}
  void SetOwner(HWND owner) { owner_ = owner; }
  size_t LoadText(unsigned id, char* out, size_t size) override;
  void ShowMessage(const char* text, const char* caption) override;

 private:
  HINSTANCE instance_;
  HWND owner_ = nullptr;
};

/// Removes the window classes that dialogs of this module registered ("EditInPlace"), for the
/// module's process detach: the platform keeps a module's classes after the module is gone.
void UnregisterDialogClasses();

class PatternDialog {
 public:
  /// `instance` holds the resources (dialog 138, accelerators 114, bitmaps, strings); it is the
  /// module's instance in the shell extension and the program's in a test or the demo.
  /// `initialPattern` (null: "%f\r\n" as written) is the UTF-8 format of every inserted pattern
  /// and must outlive the dialog. `settings` names the settings file (the module's in the shell
  /// extension) and is copied; its store is in UTF-8, as the dialog's texts are. The Help command
  /// opens the help through `help`, which outlives the dialog. Loads the accelerators and the state
  /// images; creates no window.
  PatternDialog(HINSTANCE instance, const char* initialPattern, const SettingsFile& settings,
                HelpActions& help);
  ~PatternDialog();
  PatternDialog(const PatternDialog&) = delete;
  PatternDialog& operator=(const PatternDialog&) = delete;

  /// The selection whose first names the preview line shows (null: the line stays empty). Set
  /// before Run; `preview` must outlive it.
  void SetPreview(SelectionPreview* preview) { preview_ = preview; }

  /// Creates and shows the window and runs its messages on this thread; returns when the
  /// window has been destroyed, with kDialogCopy, kDialogClose or kDialogNotRun.
  int32_t Run();

  int32_t result() const { return result_; }
  /// After Run returned kDialogCopy: the format to copy with (at most 255 characters).
  const char* chosenPattern() const { return rules_.chosenPattern(); }
  /// The dialog window while Run runs, else null.
  HWND window() const { return window_; }
  const char* helpPath() const { return helpPath_; }

 private:
  /// Enters through the exception barrier: a message whose handler throws is left unhandled
  /// (FALSE) to the dialog manager.
  static INT_PTR CALLBACK DialogProcedure(HWND window, UINT message, WPARAM wParam,
                                          LPARAM lParam) noexcept;
  INT_PTR OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam);

  bool OnInitDialog(WPARAM wParam, LPARAM lParam, LRESULT* answer);
  bool OnCommand(WPARAM wParam, LPARAM lParam, LRESULT* answer);
  bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* answer);
  bool OnSize(WPARAM wParam, LPARAM lParam, LRESULT* answer);
  bool OnGetMinMaxInfo(WPARAM wParam, LPARAM lParam, LRESULT* answer);
  bool OnDestroy(WPARAM wParam, LPARAM lParam, LRESULT* answer);
  bool OnCellTextChanged(WPARAM wParam, LPARAM lParam, LRESULT* answer);
  bool OnReportFailedLoad(WPARAM wParam, LPARAM lParam, LRESULT* answer);

  void SetUpLink();
  void CreateToolbar();
  void SetUpList();
  void SetUpLayout();
  void RestoreWindowPos();
  void SaveWindowPos();
  bool BuildHelpPath();

  void Copy();
  void Close();
  void EndRun(int32_t result);
  void EnableButton(int command, bool enabled);
  void UpdateToolbarState(bool itemDeleted);
  void EditFormatOfSelection();
  /// Shows what `pattern` gives for the selection in the preview line.
  void ShowPreview(const char* pattern);
  /// Shows the preview of the first selected row's format (an empty line when none).
  void ShowPreviewOfSelectedRow();

  static const MessageEntry<PatternDialog> kMessages[];

  HINSTANCE instance_;
  HWND window_ = nullptr;
  HACCEL accelerators_ = nullptr;
  int32_t result_ = kDialogNotRun;
  bool running_ = true;
  SettingsFile settings_;
  HelpActions& help_;
  WindowPrompts prompts_;
  PatternListView list_;
  PatternRules rules_;
  LinkLabel link_;
  HWND toolbar_ = nullptr;
  SIZE minTrackSize_{0, 0};
  LayoutResizer resizer_;
  ScopedImageList stateImages_;
  char helpPath_[kHelpPathBuffer] = {};
  SelectionPreview* preview_ = nullptr;
};

}  // namespace listcraft
