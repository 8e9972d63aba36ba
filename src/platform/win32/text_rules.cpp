// The user's text rules on Windows: language settings, the ANSI code page and its locale.
#include <windows.h>

#include "platform/host.h"
#include "platform/text_rules.h"

namespace listcraft {
namespace {

class Win32TextRules : public TextRules {
 public:
  bool IsLetter(char c) override { return IsCharAlphaA(c) != FALSE; }

  const char* Next(const char* p) override { return CharNextA(p); }

  int Compare(const char* a, const char* b) override { return lstrcmpA(a, b); }

  // A sort compares paths of one folder over and over, and the locale's compare costs time for
  // every character (on Wine about 50 ns), so the folders that both paths share are left out: up
  // to and including the last separator of their common ASCII prefix. That gives the same
  // answer: the shared part weighs the same at every level of the comparison on both sides, no
  // contraction or expansion reaches across a separator, and a prefix of ASCII bytes never ends
  // inside a double-byte character.
  int ComparePaths(const char* a, const char* b) override {
    size_t cut = 0;
    for (size_t i = 0; a[i] == b[i] && a[i] && static_cast<unsigned char>(a[i]) < 0x80; ++i) {
      if (a[i] == '\\' || a[i] == '/') cut = i + 1;
    }
    return lstrcmpA(a + cut, b + cut);
  }

  size_t WideToAnsi(const char16_t* text, size_t count, char* out, size_t capacity) override {
    if (count == 0 || capacity == 0) return 0;
    int n = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(text),
                                static_cast<int>(count), out, static_cast<int>(capacity), nullptr,
                                nullptr);
    if (n > 0) return static_cast<size_t>(n);
    // The text does not fit whole: convert it into a scratch buffer and keep what fits.
    int need = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(text),
                                   static_cast<int>(count), nullptr, 0, nullptr, nullptr);
    if (need <= 0) return 0;
    char* scratch = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, static_cast<SIZE_T>(need)));
    if (!scratch) return 0;
    WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(text), static_cast<int>(count),
                        scratch, need, nullptr, nullptr);
    size_t keep = capacity < static_cast<size_t>(need) ? capacity : static_cast<size_t>(need);
    CopyMemory(out, scratch, keep);
    HeapFree(GetProcessHeap(), 0, scratch);
    return keep;
  }

  size_t AnsiToUtf8(const char* text, char* out, size_t capacity) override {
    if (!*text || capacity == 0) return 0;
    int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (units <= 1) return 0;
    wchar_t small[520];
    wchar_t* wide = small;
    if (units > static_cast<int>(sizeof small / sizeof small[0])) {
      wide = static_cast<wchar_t*>(
          HeapAlloc(GetProcessHeap(), 0, static_cast<SIZE_T>(units) * sizeof(wchar_t)));
      if (!wide) return 0;
    }
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide, units);
    // Without the NUL (units - 1), so that nothing but the text is written.
    int n = WideCharToMultiByte(CP_UTF8, 0, wide, units - 1, out, static_cast<int>(capacity),
                                nullptr, nullptr);
    if (wide != small) HeapFree(GetProcessHeap(), 0, wide);
    return n > 0 ? static_cast<size_t>(n) : 0;
  }

  // SystemTimeToTzSpecificLocalTime applies the daylight-saving rule of the given date, as the
  // shell's own columns do; FileTimeToLocalFileTime would apply today's.
  bool ToLocalTime(FileTime time, CivilTime* out) override {
    FILETIME utc{time.dwLowDateTime, time.dwHighDateTime};
    SYSTEMTIME universal;
    SYSTEMTIME local;
    if (!FileTimeToSystemTime(&utc, &universal)) return false;
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) return false;
    *out =
        CivilTime{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
    return true;
  }
};

}  // namespace

TextRules& HostTextRules() {
  static Win32TextRules instance;
  return instance;
}

}  // namespace listcraft
