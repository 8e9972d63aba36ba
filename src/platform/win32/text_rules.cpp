// The user's text rules on Windows: language settings, the ANSI code page and its locale.
#include <windows.h>

#include <cstring>

#include "platform/host.h"
#include "platform/text_rules.h"
#include "platform/unicode.h"
#include "platform/win32/wide_text.h"

namespace listcraft {
namespace {

// Up to and including the last separator of the common ASCII prefix of two paths. A sort
// compares paths of one folder over and over, and the locale's compare costs time for every
// character (on Wine about 50 ns), so the folders that both paths share are left out. That gives
// the same answer: the shared part is the same characters at the start of both texts, so it
// weighs the same at every level of the comparison on both sides; no contraction or expansion
// reaches across a separator; and a prefix of ASCII bytes never ends inside a double-byte
// character nor inside a UTF-8 one, and is the same prefix of the wide forms.
size_t SharedFolders(const char* a, const char* b) {
  size_t cut = 0;
  for (size_t i = 0; a[i] == b[i] && a[i] && static_cast<unsigned char>(a[i]) < 0x80; ++i) {
    if (a[i] == '\\' || a[i] == '/') cut = i + 1;
  }
  return cut;
}

size_t AcpToWide(const char* text, size_t count, char16_t* out, size_t capacity) {
  if (count == 0 || capacity == 0) return 0;
  int n = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(count),
                              reinterpret_cast<wchar_t*>(out), static_cast<int>(capacity));
  return n > 0 ? static_cast<size_t>(n) : 0;
}

// SystemTimeToTzSpecificLocalTime applies the daylight-saving rule of the given date, as the
// shell's own columns do; FileTimeToLocalFileTime would apply today's.
bool LocalTime(FileTime time, CivilTime* out) {
  FILETIME utc{time.dwLowDateTime, time.dwHighDateTime};
  SYSTEMTIME universal;
  SYSTEMTIME local;
  if (!FileTimeToSystemTime(&utc, &universal)) return false;
  if (!SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) return false;
  *out =
      CivilTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
  return true;
}

// Text in UTF-8, the engine's, with the user's code page and time zone. lstrcmpW is lstrcmpA's
// compare without its conversion from the ANSI code page, so every pair of ANSI texts keeps its
// order.
class Win32TextRules final : public TextRules {
 public:
  // A byte of a character outside ASCII is never a letter on its own.
  bool IsLetter(char c) override {
    return static_cast<unsigned char>(c) < 0x80 && IsCharAlphaA(c) != FALSE;
  }

  const char* Next(const char* p) override { return NextUtf8Character(p); }

  int Compare(const char* a, const char* b) override {
    WideText wa(a), wb(b);
    if (!wa.ok() || !wb.ok()) return std::strcmp(a, b);  // no memory for a very long text
    return lstrcmpW(wa.get(), wb.get());
  }

  int ComparePaths(const char* a, const char* b) override {
    size_t cut = SharedFolders(a, b);
    return Compare(a + cut, b + cut);
  }

  size_t AnsiToWide(const char* text, size_t count, char16_t* out, size_t capacity) override {
    return AcpToWide(text, count, out, capacity);
  }

  bool ToLocalTime(FileTime time, CivilTime* out) override { return LocalTime(time, out); }
};

}  // namespace

TextRules& HostTextRules() {
  static Win32TextRules instance;
  return instance;
}

}  // namespace listcraft
