#include <windows.h>

#include <cstring>

#include "platform/host.h"
#include "platform/clipboard.h"
#include "platform/win32/clipboard_win32.h"

namespace listcraft {
namespace {

// Closes the clipboard on every way out once it was opened.
class ClipboardOpen {
 public:
  ClipboardOpen() : open_(OpenClipboard(nullptr) != FALSE) {}
  ~ClipboardOpen() {
    if (open_) CloseClipboard();
  }
  ClipboardOpen(const ClipboardOpen&) = delete;
  ClipboardOpen& operator=(const ClipboardOpen&) = delete;
  bool ok() const { return open_; }

 private:
  bool open_;
};

class Win32Clipboard : public Clipboard {
 public:
  bool SetText(const char* text) override { return SetClipboardText(text); }
};

}  // namespace

bool SetClipboardText(const char* text) {
  if (!text) return false;
  ClipboardOpen clipboard;
  if (!clipboard.ok()) return false;
  size_t bytes = std::strlen(text) + 1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes);
  if (!block) return false;
  void* data = GlobalLock(block);
  if (!data) {
    GlobalFree(block);
    return false;
  }
  std::memcpy(data, text, bytes);
  GlobalUnlock(block);
  if (EmptyClipboard() && SetClipboardData(CF_TEXT, block))
    return true;  // the block is the system's now
  GlobalFree(block);
  return false;
}

Clipboard& HostClipboard() {
  static Win32Clipboard instance;
  return instance;
}

}  // namespace listcraft
