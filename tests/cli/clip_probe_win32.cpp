// The clipboard as another program sees it, for the command's tests on Wine:
//   clip_probe get              CF_TEXT of the clipboard to standard output, byte for byte
//   clip_probe get-unicode      CF_UNICODETEXT of the clipboard to standard output in UTF-8
//   clip_probe set TEXT         TEXT on the clipboard as CF_TEXT
//   clip_probe hold FLAG SECS   opens the clipboard, creates FLAG, keeps it open SECS seconds
//   clip_probe linger STOP      stays up (keeping the desktop and its clipboard alive) until
//                               the file STOP exists, at most two minutes; STOP.ready appears
//                               once it is up
// Exit 0 on success, 1 when the clipboard could not be opened or holds no text, 2 for usage.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/win32/scoped_win32.h"

namespace {

using listcraft::ScopedClipboard;
using listcraft::ScopedGlobalLock;
using listcraft::ScopedGlobalMemory;
using listcraft::ScopedHandle;

// Another program may hold the clipboard for a moment: five seconds of tries.
bool OpenWithRetry(ScopedClipboard& clipboard) {
  for (int i = 0; i < 50; ++i) {
    if (clipboard.Open()) return true;
    Sleep(100);
  }
  return false;
}

int Get() {
  ScopedClipboard clipboard;
  if (!OpenWithRetry(clipboard)) return 1;
  ScopedGlobalLock lock(static_cast<HGLOBAL>(GetClipboardData(CF_TEXT)));
  const char* text = lock.as<const char>();
  if (!text) return 1;
  _setmode(_fileno(stdout), _O_BINARY);
  std::fwrite(text, 1, std::strlen(text), stdout);
  std::fflush(stdout);
  return 0;
}

int GetUnicode() {
  ScopedClipboard clipboard;
  if (!OpenWithRetry(clipboard)) return 1;
  ScopedGlobalLock lock(static_cast<HGLOBAL>(GetClipboardData(CF_UNICODETEXT)));
  const wchar_t* text = lock.as<const wchar_t>();
  if (!text) return 1;
  int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return 1;
  std::vector<char> utf8(static_cast<size_t>(bytes));
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), bytes, nullptr, nullptr);
  _setmode(_fileno(stdout), _O_BINARY);
  std::fwrite(utf8.data(), 1, utf8.size() - 1, stdout);
  std::fflush(stdout);
  return 0;
}

int Set(const char* text) {
  ScopedClipboard clipboard;
  if (!OpenWithRetry(clipboard)) return 1;
  size_t bytes = std::strlen(text) + 1;
  ScopedGlobalMemory block(GlobalAlloc(GMEM_MOVEABLE, bytes));
  {
    ScopedGlobalLock lock(block.get());
    if (!lock.data()) return 1;
    std::memcpy(lock.data(), text, bytes);
  }
  if (!EmptyClipboard() || !SetClipboardData(CF_TEXT, block.get())) return 1;
  block.Release();  // the clipboard's now
  return 0;
}

int Hold(const char* flag, int seconds) {
  // Opened for a window of its own: Wine refuses a second opener only when the owners' windows
  // differ, so two openers without a window would both get in.
  HWND window = CreateWindowExA(0, "STATIC", "clip_probe", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  if (!window) return 1;
  {
    ScopedClipboard clipboard(window);
    if (!clipboard.ok()) return 1;
    ScopedHandle(CreateFileA(flag, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    Sleep(static_cast<DWORD>(seconds) * 1000);
  }
  DestroyWindow(window);
  return 0;
}

int Linger(const char* stop) {
  // A window of its own ties this process to the desktop that holds the clipboard; only then
  // does the caller learn (from STOP.ready) that the clipboard outlives the other programs.
  HWND window = CreateWindowExA(0, "STATIC", "clip_probe linger", 0, 0, 0, 0, 0, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  if (!window) return 1;
  char ready[MAX_PATH];
  std::snprintf(ready, sizeof ready, "%s.ready", stop);
  ScopedHandle(CreateFileA(ready, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  for (int i = 0; i < 1200; ++i) {
    if (GetFileAttributesA(stop) != INVALID_FILE_ATTRIBUTES) break;
    Sleep(100);
  }
  DestroyWindow(window);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "get") == 0) return Get();
  if (argc == 2 && std::strcmp(argv[1], "get-unicode") == 0) return GetUnicode();
  if (argc == 3 && std::strcmp(argv[1], "set") == 0) return Set(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "hold") == 0) return Hold(argv[2], std::atoi(argv[3]));
  if (argc == 3 && std::strcmp(argv[1], "linger") == 0) return Linger(argv[2]);
  std::fprintf(
      stderr, "usage: clip_probe get | get-unicode | set TEXT | hold FLAG SECONDS | linger STOP\n");
  return 2;
}
