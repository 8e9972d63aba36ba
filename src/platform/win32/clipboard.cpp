#include <windows.h>

#include <cstring>

#include "platform/host.h"
#include "platform/clipboard.h"
#include "platform/win32/clipboard_win32.h"
#include "platform/win32/scoped_win32.h"

namespace listcraft {
namespace {

class Win32Clipboard : public Clipboard {
 public:
  bool SetText(const char* text) override { return SetClipboardText(text); }
};

}  // namespace

bool SetClipboardText(const char* text) {
  if (!text) return false;
  ScopedClipboard clipboard;
  if (!clipboard.ok()) return false;
  size_t bytes = std::strlen(text) + 1;
  ScopedGlobalMemory block(GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes));
  if (!block) return false;
  {
    ScopedGlobalLock lock(block.get());
    if (!lock.data()) return false;
    std::memcpy(lock.data(), text, bytes);
  }
  if (!EmptyClipboard() || !SetClipboardData(CF_TEXT, block.get())) return false;
  block.Release();  // the system's now
  return true;
}

Clipboard& HostClipboard() {
  static Win32Clipboard instance;
  return instance;
}

}  // namespace listcraft
