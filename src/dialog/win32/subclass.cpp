#include "dialog/win32/subclass.h"

#include "platform/guarded.h"

namespace listcraft {
namespace {

const char kObjectProperty[] = "Listcraft.SubclassedWindow";

}  // namespace

bool SubclassedWindow::Install(HWND window) {
  if (window_ != nullptr || !IsWindow(window)) return false;
  if (!SetPropA(window, kObjectProperty, this)) return false;
  window_ = window;
  // The wide call keeps a Unicode control Unicode: its messages are not narrowed to ANSI text
  // on their way through this procedure.
  previous_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure)));
  if (previous_ == nullptr) {
    RemovePropA(window, kObjectProperty);
    window_ = nullptr;
    return false;
  }
  return true;
}

void SubclassedWindow::Uninstall() {
  if (window_ == nullptr) return;
  // Only put the old procedure back when nobody subclassed the window after us.
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window_, GWLP_WNDPROC)) == &Procedure) {
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
  }
  RemovePropA(window_, kObjectProperty);
  window_ = nullptr;
}

LRESULT SubclassedWindow::CallPrevious(UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(previous_, window_, message, wParam, lParam);
}

LRESULT CALLBACK SubclassedWindow::Procedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) noexcept {
  auto* self = static_cast<SubclassedWindow*>(GetPropA(window, kObjectProperty));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  LRESULT answer = 0;
  const bool consumed =
      message != WM_NCDESTROY &&
      Guarded([&] { return self->OnMessage(message, wParam, lParam, &answer); }, false);
  if (consumed) return answer;
  WNDPROC previous = self->previous_;
  if (message == WM_NCDESTROY) self->Uninstall();
  return CallWindowProcW(previous, window, message, wParam, lParam);
}

}  // namespace listcraft
