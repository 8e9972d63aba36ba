#include "dialog/win32/size_grip.h"

#include <atomic>

#include "platform/guarded.h"
#include "platform/win32/scoped_win32.h"

namespace listcraft {
namespace {

// Every grip is a window of the "SCROLLBAR" class, so every grip puts the same procedure here.
std::atomic<WNDPROC> scrollBarProcedure{nullptr};

LRESULT HandleSizeGripMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC previous = scrollBarProcedure.load();
  switch (message) {
    case WM_PAINT: {
      ScopedPaint paint(window);
      RECT client;
      GetClientRect(window, &client);
      DrawFrameControl(paint.dc(), &client, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
      return 0;
    }
    case WM_SETCURSOR:
      SetCursor(LoadCursorA(nullptr, IDC_SIZENWSE));
      return 0;
    case WM_DESTROY:
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
      return 0;
    default:
      return CallWindowProcW(previous, window, message, wParam, lParam);
  }
}

LRESULT CALLBACK SizeGripProcedure(HWND window, UINT message, WPARAM wParam,
                                   LPARAM lParam) noexcept {
  return Guarded([&] { return HandleSizeGripMessage(window, message, wParam, lParam); },
                 LRESULT{0});
}

}  // namespace

HWND CreateSizeGrip(HWND parent, DWORD style, int id, HINSTANCE instance) {
  if (!IsWindow(parent)) return nullptr;
  RECT client;
  GetClientRect(parent, &client);
  HWND grip = CreateWindowExW(0, L"SCROLLBAR", nullptr, style | WS_CHILD | SBS_SIZEBOX, 0, 0,
                              client.right, client.bottom, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  if (grip == nullptr) return nullptr;
  auto previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(grip, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SizeGripProcedure)));
  scrollBarProcedure.store(previous);
  return grip;
}

}  // namespace listcraft
