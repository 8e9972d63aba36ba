#include "dialog/win32/in_place_editor.h"

#include <commctrl.h>

#include <memory>
#include <mutex>
#include <new>

#include "platform/guarded.h"

namespace listcraft {
namespace {

std::mutex registrationLock;
HINSTANCE registeredInstance = nullptr;  // the instance the class is registered for
WNDPROC editProcedure = nullptr;

}  // namespace

const MessageEntry<InPlaceEditor> InPlaceEditor::kMessages[] = {
    {WM_CREATE, &InPlaceEditor::OnCreate},
    {WM_GETDLGCODE, &InPlaceEditor::OnGetDlgCode},
    {WM_CHAR, &InPlaceEditor::OnChar},
    {WM_KILLFOCUS, &InPlaceEditor::OnKillFocus},
};

bool RegisterEditInPlaceClass(HINSTANCE instance) {
  std::lock_guard<std::mutex> hold(registrationLock);
  if (registeredInstance != nullptr) return true;
  WNDCLASSEXW edit{};
  edit.cbSize = sizeof edit;
  if (!GetClassInfoExW(nullptr, L"EDIT", &edit)) return false;
  editProcedure = edit.lpfnWndProc;
  WNDCLASSEXW copy = edit;
  copy.lpszClassName = kEditInPlaceClass;
  copy.hInstance = instance;
  copy.lpfnWndProc = &InPlaceEditor::Procedure;
  copy.style &= ~CS_GLOBALCLASS;
  if (RegisterClassExW(&copy) == 0) {
    // The platform keeps a module's classes when the module is unloaded, so a class of this name
    // and instance can only be left from an earlier load of this module, with a procedure that
    // no longer exists: replace it.
    if (GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    UnregisterClassW(kEditInPlaceClass, instance);
    if (RegisterClassExW(&copy) == 0) return false;
  }
  registeredInstance = instance;
  return true;
}

bool UnregisterEditInPlaceClass() {
  std::lock_guard<std::mutex> hold(registrationLock);
  if (registeredInstance == nullptr) return true;
  if (!UnregisterClassW(kEditInPlaceClass, registeredInstance)) return false;
  registeredInstance = nullptr;
  return true;
}

HINSTANCE EditInPlaceInstance() {
  std::lock_guard<std::mutex> hold(registrationLock);
  return registeredInstance;
}

InPlaceEditor::~InPlaceEditor() {
  if (window_ != nullptr && IsWindow(window_)) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

bool InPlaceEditor::Open(HWND list, HINSTANCE instance, int row, int column, const RECT& bounds,
                         const wchar_t* text) {
  if (window_ != nullptr || !RegisterEditInPlaceClass(instance)) return false;
  // The class belongs to the instance that registered it first.
  instance = EditInPlaceInstance();
  list_ = list;
  row_ = row;
  column_ = column;
  HWND created = CreateWindowExW(0, kEditInPlaceClass, text,
                                 WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, bounds.left,
                                 bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                                 list, nullptr, instance, this);
  return created != nullptr && window_ == created;
}

LRESULT CALLBACK InPlaceEditor::Procedure(HWND window, UINT message, WPARAM wParam,
                                          LPARAM lParam) noexcept {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    auto* self = static_cast<InPlaceEditor*>(create->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    if (self != nullptr) self->window_ = window;
  }
  auto* self = reinterpret_cast<InPlaceEditor*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  LRESULT answer = 0;
  const bool consumed =
      self != nullptr &&
      Guarded([&] { return self->OnMessage(message, wParam, lParam, &answer); }, false);
  if (consumed) return answer;
  if (message == WM_NCDESTROY && self != nullptr) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    if (self->window_ == window) self->window_ = nullptr;
  }
  return CallWindowProcW(editProcedure, window, message, wParam, lParam);
}

bool InPlaceEditor::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) {
  return DispatchMessageTable(this, kMessages, message, wParam, lParam, answer);
}

bool InPlaceEditor::OnCreate(WPARAM wParam, LPARAM lParam, LRESULT* answer) {
  *answer = CallWindowProcW(editProcedure, window_, WM_CREATE, wParam, lParam);
  if (*answer == -1) return true;
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(list_, WM_GETFONT, 0, 0));
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  SendMessageW(window_, EM_SETSEL, 0, -1);
  SendMessageW(window_, EM_SCROLLCARET, 0, 0);
  SetFocus(window_);
  cancelled_ = false;
  *answer = 0;
  return true;
}

bool InPlaceEditor::OnGetDlgCode(WPARAM, LPARAM, LRESULT* answer) {
  *answer = DLGC_WANTALLKEYS;
  return true;
}

bool InPlaceEditor::OnChar(WPARAM wParam, LPARAM, LRESULT* answer) {
  if (wParam == VK_ESCAPE) {
    cancelled_ = true;
  } else if (wParam != VK_RETURN) {
    return false;
  }
  SetFocus(list_);
  *answer = 0;
  return true;
}

bool InPlaceEditor::OnKillFocus(WPARAM wParam, LPARAM lParam, LRESULT* answer) {
  CallWindowProcW(editProcedure, window_, WM_KILLFOCUS, wParam, lParam);
  End();
  *answer = 0;
  return true;
}

void InPlaceEditor::End() {
  if (ending_ || window_ == nullptr) return;
  ending_ = true;
  HWND editor = window_;
  // No exception may leave this window procedure: without memory for the text the edit ends as
  // cancelled.
  std::unique_ptr<wchar_t[]> text;
  int length = 0;
  if (!cancelled_) {
    const int room = GetWindowTextLengthW(editor) + 1;
    text.reset(new (std::nothrow) wchar_t[room]);
    if (text != nullptr) {
      length = GetWindowTextW(editor, text.get(), room);
      if (length < 0) length = 0;
      text[length] = L'\0';
    }
  }
  const bool withText = text != nullptr;
  NMLVDISPINFOW info{};
  info.hdr.hwndFrom = list_;
  info.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list_));
  info.hdr.code = LVN_ENDLABELEDITW;
  info.item.mask = LVIF_TEXT;
  info.item.iItem = row_;
  info.item.iSubItem = column_;
  info.item.pszText = withText ? text.get() : nullptr;
  info.item.cchTextMax = withText ? length : 0;
  SendMessageW(GetParent(list_), WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
  DestroyWindow(editor);
  ending_ = false;
}

}  // namespace listcraft
