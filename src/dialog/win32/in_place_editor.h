// The cell editor of the pattern list: an edit box over one cell that reports the end of the
// edit to the dialog with the same end-of-edit notification (LVN_ENDLABELEDITW, wide text) as
// the list's own label editing in a Unicode dialog, so names and formats reach the dialog's
// check and the list the same way.
#pragma once

#include <windows.h>

#include "dialog/win32/message_map.h"

namespace listcraft {

/// The class name of the editor windows, a copy of "EDIT".
constexpr wchar_t kEditInPlaceClass[] = L"EditInPlace";

class InPlaceEditor {
 public:
  InPlaceEditor() = default;
  ~InPlaceEditor();
  InPlaceEditor(const InPlaceEditor&) = delete;
  InPlaceEditor& operator=(const InPlaceEditor&) = delete;

  /// Opens the editor over cell (`row`, `column`) of `list` at `bounds` (the list's client
  /// coordinates) with `text`. False when the window cannot be created (or one is open).
  bool Open(HWND list, HINSTANCE instance, int row, int column, const RECT& bounds,
            const wchar_t* text);

  HWND window() const { return window_; }
  bool isOpen() const { return window_ != nullptr; }
  int row() const { return row_; }
  int column() const { return column_; }

  /// The class procedure of "EditInPlace": offers each message to the window's editor. Enters
  /// through the exception barrier: a message whose handler throws goes on to the edit control's
  /// own procedure as if the editor had not consumed it.
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam,
                                    LPARAM lParam) noexcept;

 private:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer);
  bool OnCreate(WPARAM wParam, LPARAM lParam, LRESULT* answer);
  bool OnGetDlgCode(WPARAM wParam, LPARAM lParam, LRESULT* answer);
  bool OnChar(WPARAM wParam, LPARAM lParam, LRESULT* answer);
  bool OnKillFocus(WPARAM wParam, LPARAM lParam, LRESULT* answer);
  /// Sends the end-of-edit notification and destroys the window.
  void End();

  static const MessageEntry<InPlaceEditor> kMessages[];

  HWND window_ = nullptr;
  HWND list_ = nullptr;
  int row_ = -1;
  int column_ = -1;
  bool cancelled_ = false;
  bool ending_ = false;
};

/// Registers the "EditInPlace" class for `instance` once per process (under a lock: several
/// dialog threads may open editors). True when it is registered. A class of that name left by an
/// earlier load of the same module is replaced.
bool RegisterEditInPlaceClass(HINSTANCE instance);
/// Removes the class (a module calls this when it is detached from the process, since the
/// platform does not remove a module's classes at unload). Fails while an editor window exists.
bool UnregisterEditInPlaceClass();
/// The instance the class is registered for, or null.
HINSTANCE EditInPlaceInstance();

}  // namespace listcraft
