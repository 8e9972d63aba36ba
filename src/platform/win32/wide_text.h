// UTF-8 text, the engine's, in the wide form the Windows calls take, and back. Allocation-free
// for texts up to a path's length; longer ones take the heap without throwing.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>

#include "platform/unicode.h"

namespace listcraft {

/// The NUL-terminated wide form of a UTF-8 text (null counts as empty). ok() is false only when
/// a long text found no memory; get() is then the empty text.
class WideText {
 public:
  explicit WideText(const char* utf8) : WideText(utf8, utf8 ? std::strlen(utf8) : 0) {}
  WideText(const char* utf8, size_t bytes) {
    size_t units = Utf16Length(utf8, bytes);
    if (units >= kInline) {
      heap_ = new (std::nothrow) char16_t[units + 1];
      if (!heap_) return;
      text_ = heap_;
    }
    size_ = Utf8ToUtf16(utf8, bytes, text_, units);
    text_[size_] = 0;
    ok_ = true;
  }
  ~WideText() { delete[] heap_; }
  WideText(const WideText&) = delete;
  WideText& operator=(const WideText&) = delete;

  bool ok() const { return ok_; }
  const wchar_t* get() const { return reinterpret_cast<const wchar_t*>(text_); }
  /// Units, the NUL not counted.
  size_t size() const { return size_; }

 private:
  static constexpr size_t kInline = 2 * MAX_PATH;
  char16_t inline_[kInline] = {};
  char16_t* heap_ = nullptr;
  char16_t* text_ = inline_;
  size_t size_ = 0;
  bool ok_ = false;
};

/// Writes the UTF-8 form of `count` wide units into `out` (room for `size` bytes), whole
/// characters only, and a NUL. Returns the bytes written, the NUL not counted; 0 for size 0.
inline size_t WideToUtf8(const wchar_t* text, size_t count, char* out, size_t size) {
  if (!out || size == 0) return 0;
  size_t n = Utf16ToUtf8(reinterpret_cast<const char16_t*>(text), count, out, size - 1);
  out[n] = '\0';
  return n;
}

/// The UTF-8 form of the NUL-terminated wide `text`, in a block of its own; null for a null text
/// or when memory ran out.
inline std::unique_ptr<char[]> Utf8FromWide(const wchar_t* text) {
  if (!text) return nullptr;
  const size_t units = std::wcslen(text);
  const size_t size = Utf8Length(reinterpret_cast<const char16_t*>(text), units) + 1;
  std::unique_ptr<char[]> out(new (std::nothrow) char[size]);
  if (out) WideToUtf8(text, units, out.get(), size);
  return out;
}

}  // namespace listcraft
