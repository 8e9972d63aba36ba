#include "engine/win32/copy_win32.h"

#include "platform/os_types.h"
#include "platform/unicode.h"

namespace listcraft {

HdropList::HdropList(HDROP drop, TextRules& text)
    : lock_(reinterpret_cast<HGLOBAL>(drop)), names_(lock_.data(), lock_.size(), text) {}

bool AnsiPatternToUtf8(TextRules& ansi, const char* pattern, char* out, size_t size) {
  if (!pattern || !out || size == 0) return false;
  size_t bytes = 0;
  while (bytes < kPatternBuffer - 1 && pattern[bytes]) ++bytes;
  char16_t wide[kPatternBuffer];
  size_t units = ansi.AnsiToWide(pattern, bytes, wide, kPatternBuffer);
  size_t n = Utf16ToUtf8(wide, units, out, size - 1);
  out[n] = '\0';
  return true;
}

}  // namespace listcraft
