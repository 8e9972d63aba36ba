#include "support/dialog_driver_win32.h"
#include "resources/resource.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace listcraft {
namespace testing_support {
namespace {

constexpr char kDialogClass[] = "#32770";

struct FindState {
  HWND exclude;
  const char* className;
  HWND found;
};

BOOL CALLBACK FindThreadWindow(HWND window, LPARAM lParam) {
  auto* state = reinterpret_cast<FindState*>(lParam);
  char name[64];
  GetClassNameA(window, name, sizeof name);
  if (window != state->exclude && strcmp(name, state->className) == 0 && IsWindowVisible(window)) {
    state->found = window;
    return FALSE;
  }
  return TRUE;
}

struct NewDialogSearch {
  const std::vector<HWND>* seen;
  HWND found;
};

BOOL CALLBACK FindNewProcessDialog(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<NewDialogSearch*>(lParam);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
      strcmp(name, kDialogClass) == 0 &&
      std::find(search->seen->begin(), search->seen->end(), window) == search->seen->end()) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND FindChildOfClass(HWND parent, const char* className) {
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    char name[64];
    GetClassNameA(child, name, sizeof name);
    if (_stricmp(name, className) == 0 && IsWindowVisible(child)) return child;
  }
  return nullptr;
}

BOOL CALLBACK NoteUnpainted(HWND window, LPARAM lParam) {
  if (IsWindowVisible(window) && GetUpdateRect(window, nullptr, FALSE)) {
    *reinterpret_cast<bool*>(lParam) = true;
    return FALSE;
  }
  return TRUE;
}

// The driver also serves the shell host, which links none of the project's libraries, so it
// converts with the platform's own calls.
std::string Utf8(const wchar_t* text) {
  const int units = static_cast<int>(std::wcslen(text));
  std::string out(static_cast<size_t>(
                      WideCharToMultiByte(CP_UTF8, 0, text, units, nullptr, 0, nullptr, nullptr)),
                  '\0');
  if (!out.empty())
    WideCharToMultiByte(CP_UTF8, 0, text, units, &out[0], static_cast<int>(out.size()), nullptr,
                        nullptr);
  return out;
}

std::wstring Utf16(const char* text) {
  const int bytes = static_cast<int>(std::strlen(text));
  std::wstring out(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, text, bytes, nullptr, 0)),
                   L'\0');
  if (!out.empty())
    MultiByteToWideChar(CP_UTF8, 0, text, bytes, &out[0], static_cast<int>(out.size()));
  return out;
}

LPARAM KeyLParam(UINT key, bool up) {
  const UINT scan = MapVirtualKeyA(key, MAPVK_VK_TO_VSC);
  LPARAM lParam = 1 | (static_cast<LPARAM>(scan) << 16);
  if (up) lParam |= (1u << 30) | (1u << 31);
  return lParam;
}

}  // namespace

HWND FindNewDialog(const std::vector<HWND>& seen) {
  NewDialogSearch search{&seen, nullptr};
  EnumWindows(&FindNewProcessDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FindThreadDialog(DWORD threadId, HWND except) {
  FindState state{except, kDialogClass, nullptr};
  EnumThreadWindows(threadId, &FindThreadWindow, reinterpret_cast<LPARAM>(&state));
  return state.found;
}

void DialogDriver::Attach(HWND window) {
  window_ = window;
  threadId_ = window != nullptr ? GetWindowThreadProcessId(window, nullptr) : 0;
}

int DialogDriver::RowCount() const { return ListView_GetItemCount(list()); }

std::string DialogDriver::Cell(int row, int column) const {
  wchar_t text[512] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 512;
  SendMessageW(list(), LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  return Utf8(text);
}

std::vector<std::string> DialogDriver::Names() const {
  std::vector<std::string> names;
  for (int row = 0; row < RowCount(); ++row) names.push_back(Cell(row, 0));
  return names;
}

int DialogDriver::StateImage(int row) const {
  return static_cast<int>((ListView_GetItemState(list(), row, LVIS_STATEIMAGEMASK)) >> 12);
}

bool DialogDriver::Selected(int row) const {
  return (ListView_GetItemState(list(), row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

int DialogDriver::FocusedRow() const { return ListView_GetNextItem(list(), -1, LVNI_FOCUSED); }

bool DialogDriver::ButtonEnabled(int command) const {
  return SendMessageA(toolbar(), TB_ISBUTTONENABLED, command, 0) != 0;
}

HWND DialogDriver::CellEditor() const { return FindChildOfClass(list(), "EditInPlace"); }

HWND DialogDriver::NameEditor() const { return ListView_GetEditControl(list()); }

HWND DialogDriver::MessageBoxWindow() const { return FindThreadDialog(threadId_, window_); }

std::string DialogDriver::ControlText(int id) const { return WindowText(GetDlgItem(window_, id)); }

RECT DialogDriver::ControlRect(int id) const {
  RECT rect{};
  GetWindowRect(GetDlgItem(window_, id), &rect);
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

POINT DialogDriver::CellPoint(int row, int column, int x) const {
  RECT bounds{};
  ListView_GetItemRect(list(), row, &bounds, LVIR_BOUNDS);
  int left = bounds.left;
  for (int j = 0; j < column; ++j) left += ListView_GetColumnWidth(list(), j);
  const int width = ListView_GetColumnWidth(list(), column);
  POINT point{left + width / 2, (bounds.top + bounds.bottom) / 2};
  if (x >= 0) point.x = x;
  return point;
}

void DialogDriver::PressKey(HWND target, UINT key) const {
  PostMessageA(target, WM_KEYDOWN, key, KeyLParam(key, false));
  PostMessageA(target, WM_KEYUP, key, KeyLParam(key, true));
}

void DialogDriver::TypeText(HWND target, const char* text) const {
  // One character message per UTF-16 unit, as the keyboard gives a surrogate pair.
  for (wchar_t unit : Utf16(text)) PostMessageW(target, WM_CHAR, unit, 1);
}

void DialogDriver::Click(POINT at) const {
  const LPARAM where = MAKELPARAM(at.x, at.y);
  PostMessageA(list(), WM_LBUTTONDOWN, MK_LBUTTON, where);
  PostMessageA(list(), WM_LBUTTONUP, 0, where);
}

void DialogDriver::DoubleClick(POINT at) const {
  const LPARAM where = MAKELPARAM(at.x, at.y);
  Click(at);
  PostMessageA(list(), WM_LBUTTONDBLCLK, MK_LBUTTON, where);
  PostMessageA(list(), WM_LBUTTONUP, 0, where);
}

void DialogDriver::Command(int id) const {
  PostMessageA(window_, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

void DialogDriver::Flush() const {
  // The hidden toolbar placeholder keeps the font it is given; posting one behind the input and
  // waiting until it is set orders the wait after everything posted before it.
  HWND place = GetDlgItem(window_, IDC_TOOLBAR_PLACE);
  static const int kFonts[2] = {ANSI_FIXED_FONT, ANSI_VAR_FONT};
  for (int round = 0; round < 2; ++round) {
    HGDIOBJ font = GetStockObject(kFonts[round]);
    PostMessageA(place, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    WaitUntil(
        [&]() { return reinterpret_cast<HGDIOBJ>(SendMessageA(place, WM_GETFONT, 0, 0)) == font; });
  }
}

bool DialogDriver::BringToForeground(int timeoutMs) const {
  // Without a window manager Wine settles an activation through the X server's focus events,
  // and a focus event still due from an earlier activation of another window of this process
  // can take the foreground back after the request. So the request is made again, now and then,
  // for as long as the wait lasts.
  DWORD asked = GetTickCount();
  SetForegroundWindow(window_);
  return WaitUntil(
      [&]() {
        if (GetForegroundWindow() == window_) return true;
        if (GetTickCount() - asked >= 250) {
          SetForegroundWindow(window_);
          asked = GetTickCount();
        }
        return false;
      },
      timeoutMs);
}

bool DialogDriver::Chord(UINT modifier, UINT key) const {
  if (!BringToForeground(2000)) return false;
  INPUT inputs[4] = {};
  const UINT keys[4] = {modifier, key, key, modifier};
  for (int i = 0; i < 4; ++i) {
    inputs[i].type = INPUT_KEYBOARD;
    inputs[i].ki.wVk = static_cast<WORD>(keys[i]);
    inputs[i].ki.wScan = static_cast<WORD>(MapVirtualKeyA(keys[i], MAPVK_VK_TO_VSC));
    inputs[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
  }
  return SendInput(4, inputs, sizeof(INPUT)) == 4;
}

bool DialogDriver::SelectRowNamed(const std::string& name) const {
  const int count = RowCount();
  for (int row = 0; row < count; ++row) {
    if (lstrcmpiA(Cell(row, 0).c_str(), name.c_str()) != 0) continue;
    ListView_SetItemState(list(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetItemState(list(), row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return true;
  }
  return false;
}

bool DialogDriver::WaitUntilPainted(int timeoutMs) const {
  return WaitUntil(
      [&]() {
        if (!IsWindowVisible(window_)) return false;
        bool unpainted = GetUpdateRect(window_, nullptr, FALSE) != FALSE;
        if (!unpainted)
          EnumChildWindows(window_, &NoteUnpainted, reinterpret_cast<LPARAM>(&unpainted));
        return !unpainted;
      },
      timeoutMs);
}

std::string WindowText(HWND window) {
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return Utf8(text);
}

std::string MessageBoxText(HWND box) {
  wchar_t text[1024] = {};
  if (GetDlgItemTextW(box, 0xFFFF, text, 1024) > 0) return Utf8(text);
  // Otherwise the first static control with a text is the message.
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    char name[64];
    GetClassNameA(child, name, sizeof name);
    if (_stricmp(name, "Static") == 0 && GetWindowTextW(child, text, 1024) > 0) return Utf8(text);
  }
  return "";
}

}  // namespace testing_support
}  // namespace listcraft
