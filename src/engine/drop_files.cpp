#include "engine/drop_files.h"

#include <cstring>
#include <new>

#include "platform/os_types.h"
#include "platform/unicode.h"

namespace listcraft {
namespace {

uint32_t ReadU32(const unsigned char* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

char16_t ReadU16(const unsigned char* p) { return static_cast<char16_t>(p[0] | p[1] << 8); }

}  // namespace

DropFilesList::DropFilesList(const void* block, size_t size, TextRules& text)
    : bytes_(static_cast<const unsigned char*>(block)), size_(block ? size : 0), text_(text) {
  first_ = size_;
  if (size_ < kDropFilesHeaderSize) return;
  uint32_t offset = ReadU32(bytes_);
  wide_ = ReadU32(bytes_ + 16) != 0;
  if (offset < size_) first_ = offset;
  cursorOffset_ = first_;
}

bool DropFilesList::NameEnd(size_t at, size_t* next) const {
  if (wide_) {
    if (at + 2 > size_ || ReadU16(bytes_ + at) == 0) return false;
    for (size_t p = at + 2; p + 2 <= size_; p += 2) {
      if (ReadU16(bytes_ + p) == 0) {
        *next = p + 2;
        return true;
      }
    }
    return false;
  }
  if (at >= size_ || bytes_[at] == 0) return false;
  const void* nul = std::memchr(bytes_ + at, 0, size_ - at);
  if (!nul) return false;
  *next = static_cast<size_t>(static_cast<const unsigned char*>(nul) - bytes_) + 1;
  return true;
}

uint32_t DropFilesList::GetCount() {
  if (!counted_) {
    size_t at = first_, next;
    while (count_ < UINT32_MAX && NameEnd(at, &next)) {
      ++count_;
      at = next;
    }
    counted_ = true;
  }
  return count_;
}

bool DropFilesList::GetName(uint32_t index, char* out, size_t capacity) {
  if (capacity == 0) return false;
  out[0] = '\0';
  if (index >= GetCount()) return false;
  if (index < cursorIndex_) {
    cursorIndex_ = 0;
    cursorOffset_ = first_;
  }
  size_t next = 0;
  while (cursorIndex_ < index) {
    NameEnd(cursorOffset_, &next);  // within the count, so every name up to it is whole
    cursorOffset_ = next;
    ++cursorIndex_;
  }
  NameEnd(cursorOffset_, &next);
  const size_t room = capacity - 1;
  size_t n = 0;
  if (wide_) {
    // Converted in pieces, so a long name needs no buffer of its own size.
    size_t units = (next - cursorOffset_) / 2 - 1;
    char16_t piece[kMaxPath];
    for (size_t done = 0; done < units;) {
      size_t take = units - done < kMaxPath ? units - done : kMaxPath;
      for (size_t i = 0; i < take; ++i) piece[i] = ReadU16(bytes_ + cursorOffset_ + 2 * (done + i));
      // A surrogate pair is one character: a high half at the end of a piece waits for the next.
      if (done + take < units && take > 1 && piece[take - 1] >= 0xD800 && piece[take - 1] <= 0xDBFF)
        --take;
      size_t used = 0;
      n += Utf16ToUtf8(piece, take, out + n, room - n, &used);
      done += used;
      if (used < take) break;  // the next character does not fit
    }
  } else {
    // Through the ANSI code page; a byte gives at most one unit.
    size_t bytes = next - cursorOffset_ - 1;
    char16_t local[2 * kMaxPath];
    char16_t* wide = bytes <= 2 * kMaxPath ? local : new (std::nothrow) char16_t[bytes];
    if (!wide) return false;  // no memory: `out` stays empty
    const char* ansi = reinterpret_cast<const char*>(bytes_ + cursorOffset_);
    size_t units = text_.AnsiToWide(ansi, bytes, wide, bytes);
    n = Utf16ToUtf8(wide, units, out, room);
    if (wide != local) delete[] wide;
  }
  out[n] = '\0';
  return true;
}

}  // namespace listcraft
