#include <windows.h>

#include <cstring>

#include "platform/host.h"
#include "platform/clipboard.h"
#include "platform/unicode.h"
#include "platform/win32/clipboard_win32.h"
#include "platform/win32/scoped_win32.h"

namespace listcraft {
namespace {

// Why the calling thread's last SetClipboardUnicodeText failed (Clipboard::LastError).
thread_local const char* lastError = "";

bool Failed(const char* why) {
  lastError = why;
  return false;
}

class Win32Clipboard : public Clipboard {
 public:
  bool SetText(const char* text) override { return SetClipboardUnicodeText(text); }
  std::string LastError() override { return lastError; }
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

namespace {

// The wide text and its ANSI form into new blocks; false when memory or the conversion fails.
bool MakeTextBlocks(const char* text, ScopedGlobalMemory* wide, ScopedGlobalMemory* ansi) {
  size_t bytes = std::strlen(text);
  size_t units = Utf16Length(text, bytes);
  if (units >= 0x7FFFFFFF / sizeof(wchar_t)) return false;  // beyond what the calls count
  wide->Reset(GlobalAlloc(GMEM_MOVEABLE, (units + 1) * sizeof(wchar_t)));
  if (!*wide) return false;
  ScopedGlobalLock wideLock(wide->get());
  wchar_t* source = wideLock.as<wchar_t>();
  if (!source) return false;
  Utf8ToUtf16(text, bytes, reinterpret_cast<char16_t*>(source), units);
  source[units] = L'\0';
  // The ANSI form is converted from the wide text as the ANSI calls convert, so that a program
  // that reads only CF_TEXT gets what an ANSI copy of the same names gave it.
  int count = static_cast<int>(units);
  int need =
      units ? WideCharToMultiByte(CP_ACP, 0, source, count, nullptr, 0, nullptr, nullptr) : 0;
  if (units && need <= 0) return false;
  ansi->Reset(GlobalAlloc(GMEM_MOVEABLE, static_cast<size_t>(need) + 1));
  if (!*ansi) return false;
  ScopedGlobalLock ansiLock(ansi->get());
  char* out = ansiLock.as<char>();
  if (!out) return false;
  if (units) WideCharToMultiByte(CP_ACP, 0, source, count, out, need, nullptr, nullptr);
  out[need] = '\0';
  return true;
}

// Hands `block` to the clipboard as `format`; the block is the system's once it took it.
bool HandTo(UINT format, ScopedGlobalMemory* block) {
  if (!*block || !SetClipboardData(format, block->get())) return false;
  block->Release();
  return true;
}

}  // namespace

bool SetClipboardUnicodeText(const char* text) {
  constexpr const char kNoMemory[] = "no memory for the text";
  if (!text) return Failed("no text");
  ScopedClipboard clipboard;
  if (!clipboard.ok()) {
    return Failed("the clipboard could not be opened (another program may hold it open)");
  }
  ScopedGlobalMemory wide, ansi;
  if (!MakeTextBlocks(text, &wide, &ansi)) return Failed(kNoMemory);
  ScopedGlobalMemory locale(GlobalAlloc(GMEM_MOVEABLE, sizeof(LCID)));
  {
    ScopedGlobalLock lock(locale.get());
    if (!lock.data()) return Failed(kNoMemory);
    LCID id = GetUserDefaultLCID();
    std::memcpy(lock.data(), &id, sizeof id);
  }
  if (!EmptyClipboard()) return Failed("the clipboard could not be emptied");
  // The exact text first; CF_TEXT and CF_LOCALE then stand beside it, so no reader is left
  // with a form the system would make from another.
  if (!HandTo(CF_UNICODETEXT, &wide)) return Failed("the clipboard refused the text");
  HandTo(CF_TEXT, &ansi);
  HandTo(CF_LOCALE, &locale);
  return true;
}

Clipboard& HostClipboard() {
  static Win32Clipboard instance;
  return instance;
}

}  // namespace listcraft
