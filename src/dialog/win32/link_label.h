// The dialog's credit label made a link: a pointing hand over it, lit and underlined while the
// pointer is over it, and a click (left or right button) opens its URL with the shell.
#pragma once

#include <windows.h>

#include "platform/win32/scoped_win32.h"
#include "dialog/win32/message_map.h"
#include "dialog/win32/subclass.h"

namespace listcraft {

class LinkLabel : public SubclassedWindow {
 public:
  /// Reads the system colours once; a later change of them is not followed.
  LinkLabel();

  /// True when the label now sends its messages here first.
  bool Attach(HWND label) { return Install(label); }
  /// Keeps its own copy of the UTF-8 `url`, cut to 255 bytes (the dialog's string 1003 is loaded
  /// into 256 bytes); a fixed buffer, so that nothing can throw inside the dialog's procedure.
  void SetUrl(const char* url);
  const char* url() const { return url_; }
  /// The pointer shown over the label; null leaves the pointer alone.
  void SetCursor(HCURSOR cursor) { cursor_ = cursor; }

  bool hot() const { return current_ == hot_; }
  COLORREF currentColour() const { return current_; }

 protected:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) override;

 private:
  bool OnCtlColor(WPARAM wParam, LPARAM lParam, LRESULT* answer);
  bool OnHitTest(WPARAM wParam, LPARAM lParam, LRESULT* answer);
  bool OnDestroy(WPARAM wParam, LPARAM lParam, LRESULT* answer);
  bool OnSetCursor(WPARAM wParam, LPARAM lParam, LRESULT* answer);
  bool OnButtonUp(WPARAM wParam, LPARAM lParam, LRESULT* answer);
  bool OnMouseMove(WPARAM wParam, LPARAM lParam, LRESULT* answer);
  bool OnCancelMode(WPARAM wParam, LPARAM lParam, LRESULT* answer);
  /// Lit or plain: the colour, and the label's own font (underlined while lit).
  void SetHot(bool hot);
  void RedrawNow();

  static const MessageEntry<LinkLabel> kMessages[];

  char url_[256] = {};
  ScopedFont underline_;
  HFONT plain_ = nullptr;  // the label's font when it is not lit; the dialog owns it
  HCURSOR cursor_ = nullptr;
  COLORREF hot_;
  COLORREF background_;
  COLORREF normal_;
  COLORREF current_;
};

}  // namespace listcraft
