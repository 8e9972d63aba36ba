// Drives a pattern dialog of this process from another thread: finds the dialog, reads its list
// and toolbar, and posts keys, clicks and commands to it. Every wait polls a condition with a
// bounded timeout; nothing waits a fixed time and hopes.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "support/wait_win32.h"
#include "resources/resource.h"

namespace listcraft {
namespace testing_support {

/// A visible top-level dialog window ("#32770") of this process that is not in `seen`, or null.
HWND FindNewDialog(const std::vector<HWND>& seen);

/// A visible top-level dialog window of thread `threadId` other than `except`, or null.
HWND FindThreadDialog(DWORD threadId, HWND except = nullptr);

/// The pattern dialog whose window is `window` (null for none yet). The list answers on the
/// dialog's thread, so every read works from any thread.
class DialogDriver {
 public:
  explicit DialogDriver(HWND window = nullptr) { Attach(window); }

  bool opened() const { return window_ != nullptr; }
  HWND window() const { return window_; }
  HWND list() const { return GetDlgItem(window_, IDC_PATTERN_LIST); }
  HWND toolbar() const { return GetDlgItem(window_, IDC_TOOLBAR); }
  DWORD threadId() const { return threadId_; }

  // Reading the list and the toolbar. Texts are UTF-8, read with the wide calls.
  int RowCount() const;
  std::string Cell(int row, int column) const;
  std::vector<std::string> Names() const;
  int StateImage(int row) const;
  bool Selected(int row) const;
  int FocusedRow() const;
  bool ButtonEnabled(int command) const;
  /// The open editor over a cell, or null.
  HWND CellEditor() const;
  /// The list's own name editor, or null.
  HWND NameEditor() const;
  /// A message box of the dialog's thread (other than the dialog), or null.
  HWND MessageBoxWindow() const;
  /// A control's rectangle in the dialog's client coordinates.
  RECT ControlRect(int id) const;
  /// The text of control `id`.
  std::string ControlText(int id) const;
  /// Centre of cell (`row`, `column`) in the list's client coordinates; x replaced by `x`
  /// when it is not negative.
  POINT CellPoint(int row, int column, int x = -1) const;

  // Input posted to the dialog's thread, through its message loop.
  void PressKey(HWND target, UINT key) const;
  /// Posts the characters of the UTF-8 `text` (WM_CHAR, one UTF-16 unit each).
  void TypeText(HWND target, const char* text) const;
  void Click(POINT atListClient) const;
  void DoubleClick(POINT atListClient) const;
  void Command(int id) const;
  /// Returns once every message posted to the dialog's thread before the call, and what their
  /// handling posted in turn, has been handled.
  void Flush() const;
  /// Makes the dialog the foreground window and waits until it is; false when it was not within
  /// the timeout.
  bool BringToForeground(int timeoutMs = 5000) const;
  /// Real keyboard input (SendInput) with the dialog in the foreground: `modifier` (VK_MENU,
  /// VK_CONTROL) held around `key`.
  bool Chord(UINT modifier, UINT key) const;

  /// Selects and focuses the first row named `name` (in any letter case) and no other row, as
  /// a click on it would. False when no row has that name.
  bool SelectRowNamed(const std::string& name) const;
  /// Waits until the dialog and every window inside it have painted what is due (no update
  /// region left). False when that did not happen within the timeout.
  bool WaitUntilPainted(int timeoutMs = 5000) const;

 protected:
  void Attach(HWND window);

 private:
  HWND window_ = nullptr;
  DWORD threadId_ = 0;
};

/// A window's text, in UTF-8.
std::string WindowText(HWND window);
/// Text of a message box's message, in UTF-8.
std::string MessageBoxText(HWND box);

}  // namespace testing_support
}  // namespace listcraft
