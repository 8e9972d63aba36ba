#include "platform/win32/error_text.h"

#include "platform/win32/wide_text.h"

namespace listcraft {

std::string ErrorText(DWORD error) {
  wchar_t text[512];
  DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           error, 0, text, sizeof text / sizeof text[0], nullptr);
  while (n > 0 && (text[n - 1] == L'\r' || text[n - 1] == L'\n' || text[n - 1] == L'.')) --n;
  if (n == 0) return "error " + std::to_string(error);
  std::string out(3 * static_cast<size_t>(n) + 1, '\0');
  out.resize(WideToUtf8(text, n, &out[0], out.size()));
  return out;
}

}  // namespace listcraft
