#include "dialog_driver_win32.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "dialog/win32/pattern_dialog.h"
#include "settings/settings_file.h"

namespace listcraft {
namespace testing_dialog {
namespace {

std::atomic<unsigned> folderCounter{0};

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

HWND FindChildOfClass(HWND parent, const char* className) {
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    char name[64];
    GetClassNameA(child, name, sizeof name);
    if (_stricmp(name, className) == 0 && IsWindowVisible(child)) return child;
  }
  return nullptr;
}

LPARAM KeyLParam(UINT key, bool up) {
  const UINT scan = MapVirtualKeyA(key, MAPVK_VK_TO_VSC);
  LPARAM lParam = 1 | (static_cast<LPARAM>(scan) << 16);
  if (up) lParam |= (1u << 30) | (1u << 31);
  return lParam;
}

}  // namespace

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (done()) return true;
    if (static_cast<int>(GetTickCount() - start) > timeoutMs) return done();
    // Waiting must answer messages sent to this thread: the dialog's activation talks to every
    // thread of the process that has a window (the input method's windows among them).
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

TempSettings::TempSettings(const char* content) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  char folder[MAX_PATH];
  snprintf(folder, sizeof folder, "%slistcraft-dialog-%lu-%u", temp, GetCurrentProcessId(),
           folderCounter.fetch_add(1));
  CreateDirectoryA(folder, nullptr);
  folder_ = folder;
  path_ = folder_ + "\\Lstcraft.ini";
  DeleteFileA(path_.c_str());
  if (content != nullptr) {
    std::ofstream out(path_, std::ios::binary);
    out << content;
  }
}

TempSettings::~TempSettings() {
  DeleteFileA(path_.c_str());
  RemoveDirectoryA(folder_.c_str());
}

std::string TempSettings::Read(const char* section, const char* key) const {
  char value[1024];
  GetPrivateProfileStringA(section, key, "<missing>", value, sizeof value, path_.c_str());
  return value;
}

std::vector<std::string> TempSettings::Section(const char* section) const {
  std::vector<char> buffer(32768);
  GetPrivateProfileSectionA(section, buffer.data(), static_cast<DWORD>(buffer.size()),
                            path_.c_str());
  std::vector<std::string> lines;
  for (const char* p = buffer.data(); *p != '\0'; p += strlen(p) + 1) lines.emplace_back(p);
  return lines;
}

std::string TempSettings::Text() const {
  std::ifstream in(path_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

DialogThread::DialogThread(const char* settingsPath, const char* initialPattern) {
  static const bool initialised = []() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    return InitCommonControlsEx(&controls) != FALSE;
  }();
  (void)initialised;
  std::string path = settingsPath;
  std::atomic<HWND> shown{nullptr};
  std::atomic<DWORD> id{0};
  thread_ = std::thread([this, path, initialPattern, &id]() {
    id = GetCurrentThreadId();
    PatternDialog dialog(GetModuleHandleA(nullptr), initialPattern,
                         SettingsFile(HostServices(nullptr), path.c_str()), HostHelpActions());
    result_ = dialog.Run();
    chosen_ = dialog.chosenPattern();
    ended_ = true;
  });
  WaitUntil([&]() { return id.load() != 0; });
  threadId_ = id.load();
  WaitUntil([&]() {
    FindState state{nullptr, "#32770", nullptr};
    EnumThreadWindows(threadId_, &FindThreadWindow, reinterpret_cast<LPARAM>(&state));
    if (state.found != nullptr) shown = state.found;
    return shown.load() != nullptr || ended_.load();
  });
  window_ = shown.load();
}

DialogThread::~DialogThread() {
  if (!ended_.load() && window_ != nullptr) {
    // A message box may be up; close it first, then the dialog.
    for (int i = 0; i < 5 && !ended_.load(); ++i) {
      if (HWND box = MessageBoxWindow()) PostMessageA(box, WM_COMMAND, IDOK, 0);
      PostMessageA(window_, WM_COMMAND, 40001, 0);
      WaitUntil([&]() { return ended_.load(); }, 1000);
    }
  }
  if (!ended_.load()) PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
  WaitUntil([&]() { return ended_.load(); }, 10000);
  if (thread_.joinable()) thread_.join();
}

bool DialogThread::WaitForEnd(int timeoutMs) {
  return WaitUntil([&]() { return ended_.load(); }, timeoutMs);
}

int DialogThread::RowCount() const { return ListView_GetItemCount(list()); }

std::string DialogThread::Cell(int row, int column) const {
  char text[512] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(list(), LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  return text;
}

std::vector<std::string> DialogThread::Names() const {
  std::vector<std::string> names;
  for (int row = 0; row < RowCount(); ++row) names.push_back(Cell(row, 0));
  return names;
}

int DialogThread::StateImage(int row) const {
  return static_cast<int>((ListView_GetItemState(list(), row, LVIS_STATEIMAGEMASK)) >> 12);
}

bool DialogThread::Selected(int row) const {
  return (ListView_GetItemState(list(), row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

int DialogThread::FocusedRow() const { return ListView_GetNextItem(list(), -1, LVNI_FOCUSED); }

bool DialogThread::ButtonEnabled(int command) const {
  return SendMessageA(toolbar(), TB_ISBUTTONENABLED, command, 0) != 0;
}

HWND DialogThread::CellEditor() const { return FindChildOfClass(list(), "EditInPlace"); }

HWND DialogThread::NameEditor() const { return ListView_GetEditControl(list()); }

HWND DialogThread::MessageBoxWindow() const {
  FindState state{window_, "#32770", nullptr};
  EnumThreadWindows(threadId_, &FindThreadWindow, reinterpret_cast<LPARAM>(&state));
  return state.found;
}

RECT DialogThread::ControlRect(int id) const {
  RECT rect{};
  GetWindowRect(GetDlgItem(window_, id), &rect);
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

POINT DialogThread::CellPoint(int row, int column, int x) const {
  RECT bounds{};
  ListView_GetItemRect(list(), row, &bounds, LVIR_BOUNDS);
  int left = bounds.left;
  for (int j = 0; j < column; ++j) left += ListView_GetColumnWidth(list(), j);
  const int width = ListView_GetColumnWidth(list(), column);
  POINT point{left + width / 2, (bounds.top + bounds.bottom) / 2};
  if (x >= 0) point.x = x;
  return point;
}

void DialogThread::PressKey(HWND target, UINT key) const {
  PostMessageA(target, WM_KEYDOWN, key, KeyLParam(key, false));
  PostMessageA(target, WM_KEYUP, key, KeyLParam(key, true));
}

void DialogThread::TypeText(HWND target, const char* text) const {
  for (const char* p = text; *p != '\0'; ++p) {
    PostMessageA(target, WM_CHAR, static_cast<unsigned char>(*p), 1);
  }
}

void DialogThread::Click(POINT at) const {
  const LPARAM where = MAKELPARAM(at.x, at.y);
  PostMessageA(list(), WM_LBUTTONDOWN, MK_LBUTTON, where);
  PostMessageA(list(), WM_LBUTTONUP, 0, where);
}

void DialogThread::DoubleClick(POINT at) const {
  const LPARAM where = MAKELPARAM(at.x, at.y);
  Click(at);
  PostMessageA(list(), WM_LBUTTONDBLCLK, MK_LBUTTON, where);
  PostMessageA(list(), WM_LBUTTONUP, 0, where);
}

void DialogThread::Command(int id) const {
  PostMessageA(window_, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

void DialogThread::Flush() const {
  // The hidden toolbar placeholder keeps the font it is given; posting one behind the input and
  // waiting until it is set orders the wait after everything posted before it.
  HWND place = GetDlgItem(window_, 1006);
  static const int kFonts[2] = {ANSI_FIXED_FONT, ANSI_VAR_FONT};
  for (int round = 0; round < 2; ++round) {
    HGDIOBJ font = GetStockObject(kFonts[round]);
    PostMessageA(place, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    WaitUntil(
        [&]() { return reinterpret_cast<HGDIOBJ>(SendMessageA(place, WM_GETFONT, 0, 0)) == font; });
  }
}

bool DialogThread::Chord(UINT modifier, UINT key) const {
  SetForegroundWindow(window_);
  if (!WaitUntil([&]() { return GetForegroundWindow() == window_; }, 2000)) return false;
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

std::string WindowText(HWND window) {
  char text[1024] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

std::string MessageBoxText(HWND box) {
  char text[1024] = {};
  if (GetDlgItemTextA(box, 0xFFFF, text, sizeof text) > 0) return text;
  // Otherwise the first static control with a text is the message.
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    char name[64];
    GetClassNameA(child, name, sizeof name);
    if (_stricmp(name, "Static") == 0 && GetWindowTextA(child, text, sizeof text) > 0) return text;
  }
  return "";
}

}  // namespace testing_dialog
}  // namespace listcraft
