// Drives a real pattern dialog from a test: the dialog runs on a thread of its own with its own
// message loop, and the test finds its windows and sends it keys, clicks and commands.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace listcraft {
namespace testing_dialog {

/// Polls `done` every 10 ms until it holds or `timeoutMs` passed. True when it held.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

/// A settings file of its own in a fresh temporary folder, removed with the object.
class TempSettings {
 public:
  /// Writes `content` as the file's text (nothing written for null).
  explicit TempSettings(const char* content);
  ~TempSettings();
  const char* path() const { return path_.c_str(); }
  /// The key's value in the file now ("<missing>" when it is not there).
  std::string Read(const char* section, const char* key) const;
  /// Every line of a section in file order, as "key=value".
  std::vector<std::string> Section(const char* section) const;
  /// The whole file's text.
  std::string Text() const;

 private:
  std::string folder_;
  std::string path_;
};

/// One pattern dialog on its own thread.
class DialogThread {
 public:
  /// Starts the thread and waits until the dialog's window is visible.
  explicit DialogThread(const char* settingsPath, const char* initialPattern = nullptr);
  /// Closes the dialog if it still runs (Esc) and joins the thread.
  ~DialogThread();

  bool opened() const { return window_ != nullptr; }
  HWND window() const { return window_; }
  HWND list() const { return GetDlgItem(window_, 1005); }
  HWND toolbar() const { return GetDlgItem(window_, 1050); }
  DWORD threadId() const { return threadId_; }

  /// Waits for Run to return; false when it did not within the timeout.
  bool WaitForEnd(int timeoutMs = 5000);
  bool ended() const { return ended_.load(); }
  int result() const { return result_; }
  const std::string& chosenPattern() const { return chosen_; }

  // Reading the list (from any thread; the list answers on the dialog's thread).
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
  /// Centre of cell (`row`, `column`) in the list's client coordinates; x replaced by `x`
  /// when it is not negative.
  POINT CellPoint(int row, int column, int x = -1) const;

  // Input posted to the dialog's thread, through its message loop.
  void PressKey(HWND target, UINT key) const;
  void TypeText(HWND target, const char* text) const;
  void Click(POINT atListClient) const;
  void DoubleClick(POINT atListClient) const;
  void Command(int id) const;
  /// Returns once every message posted to the dialog's thread before the call, and what their
  /// handling posted in turn, has been handled.
  void Flush() const;
  /// Real keyboard input (SendInput) with the dialog in the foreground: `modifier` (VK_MENU,
  /// VK_CONTROL) held around `key`.
  bool Chord(UINT modifier, UINT key) const;

 private:
  std::thread thread_;
  std::atomic<bool> ended_{false};
  HWND window_ = nullptr;
  DWORD threadId_ = 0;
  int result_ = -100;
  std::string chosen_;
};

/// Text of a message box's message and caption.
std::string WindowText(HWND window);
std::string MessageBoxText(HWND box);

}  // namespace testing_dialog
}  // namespace listcraft
