#include "dialog_driver.h"

#include <commctrl.h>

#include "shell_host.h"

#include <algorithm>
#include <fstream>
#include <vector>

namespace listcraft {
namespace host {
namespace {

constexpr WPARAM kCommandCopy = 40000;
constexpr WPARAM kCommandClose = 40001;

struct Search {
  std::vector<HWND>* seen;
  HWND found;
};

// A visible dialog-class top-level window of this process not driven yet.
BOOL CALLBACK FindDialog(HWND window, LPARAM param) {
  Search* search = reinterpret_cast<Search*>(param);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char className[32] = {};
  GetClassNameA(window, className, sizeof(className));
  if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
      lstrcmpA(className, "#32770") == 0 &&
      std::find(search->seen->begin(), search->seen->end(), window) == search->seen->end()) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

bool SelectPattern(HWND dialog, const std::string& name) {
  HWND list = FindWindowExA(dialog, nullptr, "SysListView32", nullptr);
  if (!list) return false;
  int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    LVITEMA item = {};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    SendMessageA(list, LVM_GETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
    if (lstrcmpiA(text, name.c_str()) != 0) continue;
    LVITEMA state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = 0;
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&state));
    return true;
  }
  return false;
}

}  // namespace

bool SaveWindowPicture(HWND window, const std::string& file) {
  RECT rect;
  if (!GetWindowRect(window, &rect)) return false;
  int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return false;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  SelectObject(memory, old);

  BITMAPINFOHEADER header = {};
  header.biSize = sizeof(header);
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  int stride = (width * 3 + 3) & ~3;
  std::vector<char> pixels(static_cast<size_t>(stride) * height);
  bool ok = GetDIBits(memory, bitmap, 0, height, pixels.data(),
                      reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS) == height;
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (!ok) return false;

  BITMAPFILEHEADER fileHeader = {};
  fileHeader.bfType = 0x4D42;
  fileHeader.bfOffBits = sizeof(fileHeader) + sizeof(header);
  fileHeader.bfSize = fileHeader.bfOffBits + static_cast<DWORD>(pixels.size());
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&fileHeader), sizeof(fileHeader));
  out.write(reinterpret_cast<const char*>(&header), sizeof(header));
  out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
  return static_cast<bool>(out);
}

void DialogDriver::Start() {
  thread_ = CreateThread(nullptr, 0, &DialogDriver::ThreadMain, this, 0, nullptr);
}

const DriveReport& DialogDriver::Join() {
  if (thread_) {
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
  }
  return report_;
}

DWORD WINAPI DialogDriver::ThreadMain(void* self) {
  static_cast<DialogDriver*>(self)->Run();
  return 0;
}

void DialogDriver::Run() {
  std::vector<HWND> seen;
  DWORD start = GetTickCount();
  while (report_.found < options_.dialogs && GetTickCount() - start < options_.timeoutMs) {
    Search search = {&seen, nullptr};
    EnumWindows(&FindDialog, reinterpret_cast<LPARAM>(&search));
    if (!search.found) {
      Sleep(50);
      continue;
    }
    seen.push_back(search.found);
    ++report_.found;
  }
  report_.allOpenAtOnce = report_.found == options_.dialogs;
  for (HWND dialog : seen) report_.allOpenAtOnce = report_.allOpenAtOnce && IsWindow(dialog);
  if (report_.found < options_.dialogs) return;
  Sleep(300);  // let the dialogs finish their first paint

  for (size_t i = 0; i < seen.size(); ++i) {
    HWND dialog = seen[i];
    if (!options_.choose.empty()) report_.chosen = SelectPattern(dialog, options_.choose);
    if (!options_.screenshot.empty() && i == 0) {
      RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      Sleep(200);
      report_.pictured = SaveWindowPicture(dialog, options_.screenshot);
    }
    if (options_.action != "copy" && options_.action != "close") continue;
    WPARAM command = options_.action == "copy" ? kCommandCopy : kCommandClose;
    DWORD sequence = GetClipboardSequenceNumber();
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
    DWORD pressed = GetTickCount();
    while (IsWindow(dialog) && GetTickCount() - pressed < options_.timeoutMs) Sleep(20);
    if (IsWindow(dialog)) return;
    ++report_.driven;
    if (options_.action == "copy") {
      // The worker copies after its dialog has gone.
      DWORD closed = GetTickCount();
      while (GetClipboardSequenceNumber() == sequence && GetTickCount() - closed < 5000) Sleep(20);
      std::string text;
      ReadClipboardText(&text);
      report_.copies.push_back(text);
    }
  }
}

}  // namespace host
}  // namespace listcraft
