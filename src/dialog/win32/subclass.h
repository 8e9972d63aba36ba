// Taking over an existing control's window procedure for an object, undone on every way out.
#pragma once

#include <windows.h>

namespace listcraft {

/// A window whose messages are offered to an object before its own procedure sees them.
/// Install replaces the procedure; the previous one comes back when the window is destroyed
/// (WM_NCDESTROY) or when this object goes, whichever is first.
class SubclassedWindow {
 public:
  SubclassedWindow() = default;
  virtual ~SubclassedWindow() { Uninstall(); }
  SubclassedWindow(const SubclassedWindow&) = delete;
  SubclassedWindow& operator=(const SubclassedWindow&) = delete;

  HWND window() const { return window_; }

 protected:
  /// True when the window now sends its messages here first.
  bool Install(HWND window);
  void Uninstall();

  /// The message, offered first; true when consumed with `answer`.
  virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) = 0;
  /// Hands a message to the procedure that was there before.
  LRESULT CallPrevious(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  /// Enters through the exception barrier: a message whose handler throws goes on to the
  /// previous procedure as if it had not been consumed.
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam,
                                    LPARAM lParam) noexcept;

  HWND window_ = nullptr;
  WNDPROC previous_ = nullptr;
};

}  // namespace listcraft
