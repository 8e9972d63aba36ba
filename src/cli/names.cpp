#include "cli/names.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/text.h"

namespace listcraft {
namespace {

constexpr size_t kReadBlock = size_t{1} << 20;

}  // namespace

NameList::~NameList() { std::free(text_); }

bool NameList::Grow(size_t more) {
  if (capacity_ - size_ >= more) return true;
  size_t wanted = size_ + more;
  size_t grown = capacity_ * 2 > wanted ? capacity_ * 2 : wanted;
  void* block = std::realloc(text_, grown);
  if (!block) return false;
  text_ = static_cast<char*>(block);
  capacity_ = grown;
  return true;
}

void NameList::Add(const std::string& name) {
  if (!Grow(name.size() + 1)) throw std::bad_alloc();
  starts_.push_back(size_);
  std::memcpy(text_ + size_, name.c_str(), name.size() + 1);
  size_ += name.size() + 1;
}

size_t NameList::Length(size_t i) const { return std::strlen(Name(i)); }

NamesRead NameList::Read(std::istream& in, bool nulSeparated) {
  const size_t from = size_;
  std::streambuf* buffer = in.rdbuf();
  if (!buffer) return NamesRead::kFailed;
  for (;;) {
    if (!Grow(kReadBlock)) return NamesRead::kFailed;
    std::streamsize wanted = static_cast<std::streamsize>(capacity_ - size_);
    std::streamsize got = buffer->sgetn(text_ + size_, wanted);
    if (got > 0) size_ += static_cast<size_t>(got);
    if (got < wanted) break;  // sgetn reads on until it has all or meets the end
  }
  in.setstate(std::ios::eofbit);
  if (!nulSeparated && std::memchr(text_ + from, '\0', size_ - from)) {
    size_ = from;
    return NamesRead::kNulInLine;
  }
  if (!Grow(1)) return NamesRead::kFailed;
  text_[size_++] = nulSeparated ? '\0' : '\n';  // the last name needs no terminator
  Split(from, nulSeparated ? '\0' : '\n');
  return in.bad() ? NamesRead::kFailed : NamesRead::kRead;
}

// Turns the separators of text_[from..] into NULs and records every non-empty name.
void NameList::Split(size_t from, char end) {
  char* text = text_;
  size_t count = 0;
  for (const char* p = text + from;
       (p = static_cast<const char*>(std::memchr(p, end, size_ - (p - text)))) != nullptr; ++p) {
    ++count;
  }
  starts_.reserve(starts_.size() + count);
  for (size_t at = from; at < size_;) {
    char* stop = static_cast<char*>(std::memchr(text + at, end, size_ - at));
    size_t cut = static_cast<size_t>(stop - text);
    *stop = '\0';
    size_t last = cut;
    if (end == '\n' && last > at && text[last - 1] == '\r') text[--last] = '\0';
    if (last > at) starts_.push_back(at);
    at = cut + 1;
  }
}

NamesRead ReadNames(std::istream& in, bool nulSeparated, std::vector<std::string>* names) {
  NameList list;
  NamesRead result = list.Read(in, nulSeparated);
  for (size_t i = 0; i < list.Count(); ++i) names->emplace_back(list.Name(i), list.Length(i));
  return result;
}

namespace {

// Whether the '/' at `slash` (not the last byte of its path) starts an empty, "." or ".."
// component.
bool StartsNoName(const char* slash) {
  const char* after = slash + 1;
  if (*after == '/') return true;
  return *after == '.' && (after[1] == '\0' || after[1] == '/' ||
                           (after[1] == '.' && (after[2] == '\0' || after[2] == '/')));
}

#if defined(__GNUC__)
typedef unsigned char Block __attribute__((vector_size(16)));

// Whether a '/' among the 16 bytes at `at` is followed by a '/' or a '.' (the 17 bytes are read).
bool SlashBeforeSlashOrDot(const char* at) {
  Block here, next;
  std::memcpy(&here, at, sizeof here);
  std::memcpy(&next, at + 1, sizeof next);
  Block hit = (here == '/') & ((next == '/') | (next == '.'));
  uint64_t halves[2];
  std::memcpy(halves, &hit, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}
#endif

}  // namespace

bool IsNormalPosixPath(const char* path, size_t length) {
  if (length == 0 || path[0] != '/') return false;
  if (length == 1) return true;
  if (path[length - 1] == '/') return false;
#if defined(__GNUC__)
  // Sixteen bytes at a time, the last block overlapping the one before it; only a block where a
  // '/' is followed by '/' or '.', which nearly no name has, is looked at byte by byte.
  if (length >= 16) {
    for (size_t at = 0;; at += 16) {
      if (at + 16 > length) at = length - 16;
      if (SlashBeforeSlashOrDot(path + at)) {
        for (size_t i = at; i < at + 16; ++i) {
          if (path[i] == '/' && StartsNoName(path + i)) return false;
        }
      }
      if (at + 16 == length) return true;
    }
  }
#endif
  for (size_t i = 0; i < length; ++i) {
    if (path[i] == '/' && StartsNoName(path + i)) return false;
  }
  return true;
}

size_t AppendAbsolutePosixPath(const char* cwd, size_t cwdLength, const char* path,
                               size_t pathLength, std::vector<char>* out) {
  const size_t start = out->size();
  auto add = [&](const char* text, size_t length) {
    for (size_t at = 0; at < length;) {
      while (at < length && text[at] == '/') ++at;
      size_t end = at;
      while (end < length && text[end] != '/') ++end;
      size_t n = end - at;
      if (n == 2 && text[at] == '.' && text[at + 1] == '.') {
        size_t size = out->size();
        while (size > start && (*out)[size - 1] != '/') --size;
        if (size > start) --size;  // the '/' in front of the component
        out->resize(size);
      } else if (n > 0 && !(n == 1 && text[at] == '.')) {
        out->push_back('/');
        out->insert(out->end(), text + at, text + end);
      }
      at = end;
    }
  };
  if (pathLength == 0 || path[0] != '/') add(cwd, cwdLength);
  add(path, pathLength);
  if (out->size() == start) out->push_back('/');
  return out->size() - start;
}

std::string AbsolutePosixPath(const std::string& cwd, const std::string& path) {
  std::vector<char> out;
  AppendAbsolutePosixPath(cwd.data(), cwd.size(), path.data(), path.size(), &out);
  return std::string(out.data(), out.size());
}

std::string StripTrailingWindowsSeparators(const std::string& path) {
  size_t end = path.size();
  while (end > 0 && (path[end - 1] == '\\' || path[end - 1] == '/')) --end;
  if (end == 0) return path;                // only separators: a root
  if (end == 2 && path[1] == ':') end = 3;  // "C:\" keeps its separator
  return path.substr(0, end < path.size() ? end : path.size());
}

bool NameDropList::GetName(uint32_t index, char* out, size_t capacity) {
  if (index >= count_) {
    CopyBounded(out, capacity, "");
    return false;
  }
  size_t i = first_ + index;
  size_t at = pathStarts_[i];
  CopyBounded(out, capacity, at == kAsGiven ? names_.Name(i) : pathText_.data() + at);
  return true;
}

}  // namespace listcraft
