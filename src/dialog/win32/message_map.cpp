#include "dialog/win32/message_map.h"

#include <commctrl.h>

namespace listcraft {
namespace {

bool IsReflectable(UINT message) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_PARENTNOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
      return true;
    default:
      return IsControlColorMessage(message);
  }
}

}  // namespace

bool IsReflectedMessage(UINT message) {
  return message >= kReflectedBase && IsReflectable(message - kReflectedBase);
}

LRESULT DefaultReflected(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message - kReflectedBase, wParam, lParam);
}

HWND ReflectionTarget(HWND parent, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND child = nullptr;
  switch (message) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
      child = reinterpret_cast<HWND>(lParam);
      break;
    case WM_NOTIFY:
      child = reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
      break;
    case WM_PARENTNOTIFY: {
      const UINT event = LOWORD(wParam);
      if (event == WM_CREATE || event == WM_DESTROY)
        child = reinterpret_cast<HWND>(lParam);
      else
        child = GetDlgItem(parent, HIWORD(wParam));
      break;
    }
    case WM_DRAWITEM:
      if (wParam != 0) child = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;
      break;
    case WM_MEASUREITEM:
      if (wParam != 0)
        child = GetDlgItem(parent, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlID);
      break;
    case WM_COMPAREITEM:
      if (wParam != 0) child = reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam)->hwndItem;
      break;
    case WM_DELETEITEM:
      if (wParam != 0) child = reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)->hwndItem;
      break;
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
      child = reinterpret_cast<HWND>(lParam);
      break;
    default:
      if (!IsControlColorMessage(message)) return nullptr;
      child = reinterpret_cast<HWND>(lParam);
  }
  if (child == nullptr || child == parent || !IsWindow(child) || GetParent(child) != parent) {
    return nullptr;
  }
  return child;
}

bool ReflectToChild(HWND parent, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) {
  HWND child = ReflectionTarget(parent, message, wParam, lParam);
  if (child == nullptr) return false;
  *answer = SendMessageW(child, message + kReflectedBase, wParam, lParam);
  return true;
}

}  // namespace listcraft
