#include "dialog/win32/link_label.h"

#include <shellapi.h>

#include <cstring>

#include "platform/text.h"
#include "platform/win32/wide_text.h"

namespace listcraft {

const MessageEntry<LinkLabel> LinkLabel::kMessages[] = {
    {kReflectedCtlColorStatic, &LinkLabel::OnCtlColor},
    {WM_NCHITTEST, &LinkLabel::OnHitTest},
    {WM_DESTROY, &LinkLabel::OnDestroy},
    {WM_SETCURSOR, &LinkLabel::OnSetCursor},
    {WM_LBUTTONUP, &LinkLabel::OnButtonUp},
    {WM_RBUTTONUP, &LinkLabel::OnButtonUp},
    {WM_MOUSEMOVE, &LinkLabel::OnMouseMove},
    {WM_CANCELMODE, &LinkLabel::OnCancelMode},
};

LinkLabel::LinkLabel()
    : hot_(GetSysColor(COLOR_BTNHIGHLIGHT)),
      background_(GetSysColor(COLOR_BTNFACE)),
      normal_(GetSysColor(COLOR_WINDOWTEXT)),
      current_(normal_) {}

void LinkLabel::SetUrl(const char* url) { CopyBounded(url_, sizeof url_, url); }

bool LinkLabel::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) {
  if (DispatchMessageTable(this, kMessages, message, wParam, lParam, answer)) return true;
  if (IsReflectedMessage(message)) {
    *answer = DefaultReflected(window(), message, wParam, lParam);
    return true;
  }
  return false;
}

bool LinkLabel::OnCtlColor(WPARAM wParam, LPARAM, LRESULT* answer) {
  // Only plain text labels (left, centred, right) are drawn as a link.
  if ((GetWindowLongW(window(), GWL_STYLE) & 0xFF) > SS_RIGHT) return false;
  HDC dc = reinterpret_cast<HDC>(wParam);
  SetTextColor(dc, current_);
  SetBkColor(dc, background_);
  // Some static controls select their own font after this request (Wine's do), so the label's
  // own font is switched as well (SetHot); this covers those that paint with the DC's font.
  if (current_ == hot_ && underline_) SelectObject(dc, underline_.get());
  *answer = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  return true;
}

bool LinkLabel::OnHitTest(WPARAM, LPARAM, LRESULT* answer) {
  *answer = HTCLIENT;
  return true;
}

bool LinkLabel::OnDestroy(WPARAM, LPARAM, LRESULT* answer) {
  if (plain_ != nullptr) SendMessageW(window(), WM_SETFONT, reinterpret_cast<WPARAM>(plain_), 0);
  plain_ = nullptr;
  underline_.Reset();
  *answer = 0;
  return true;
}

bool LinkLabel::OnSetCursor(WPARAM, LPARAM, LRESULT* answer) {
  if (cursor_ != nullptr) ::SetCursor(cursor_);
  *answer = TRUE;
  return true;
}

bool LinkLabel::OnButtonUp(WPARAM, LPARAM, LRESULT* answer) {
  WideText url(url_);
  HINSTANCE opened = ShellExecuteW(window(), L"open", url.get(), nullptr, nullptr, SW_SHOWNORMAL);
  if (reinterpret_cast<INT_PTR>(opened) <= 32) {
    MessageBeep(MB_OK);
  } else {
    InvalidateRect(window(), nullptr, TRUE);
  }
  *answer = TRUE;
  return true;
}

bool LinkLabel::OnMouseMove(WPARAM, LPARAM lParam, LRESULT* answer) {
  *answer = TRUE;
  if (GetCapture() == window()) {
    RECT client;
    GetClientRect(window(), &client);
    POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (PtInRect(&client, point)) return true;
    SetHot(false);
    ReleaseCapture();
  } else {
    SetCapture(window());
    SetHot(true);
  }
  RedrawNow();
  return true;
}

bool LinkLabel::OnCancelMode(WPARAM, LPARAM, LRESULT* answer) {
  SetHot(false);
  RedrawNow();
  *answer = TRUE;
  return true;
}

void LinkLabel::SetHot(bool hot) {
  if (hot && current_ != hot_) {
    plain_ = reinterpret_cast<HFONT>(SendMessageW(window(), WM_GETFONT, 0, 0));
    if (!underline_) {
      LOGFONTW logical{};
      HGDIOBJ source =
          plain_ != nullptr ? static_cast<HGDIOBJ>(plain_) : GetStockObject(SYSTEM_FONT);
      if (GetObjectW(source, sizeof logical, &logical) == sizeof logical) {
        logical.lfUnderline = TRUE;
        underline_.Reset(CreateFontIndirectW(&logical));
      }
    }
    if (underline_)
      SendMessageW(window(), WM_SETFONT, reinterpret_cast<WPARAM>(underline_.get()), 0);
  } else if (!hot && current_ == hot_) {
    SendMessageW(window(), WM_SETFONT, reinterpret_cast<WPARAM>(plain_), 0);
  }
  current_ = hot ? hot_ : normal_;
}

void LinkLabel::RedrawNow() {
  RedrawWindow(window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

}  // namespace listcraft
