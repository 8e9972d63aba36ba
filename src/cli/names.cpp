#include "cli/names.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  std::memcpy(text_ + size_, name.c_str(), name.size() + 1);
  Counted(size_, name.size());
  size_ += name.size() + 1;
}

void NameList::Seek(size_t i) const {
  size_t offset;
  if (at_ != kUnknown && i == at_ + 1) {
    offset = atOffset_ + LengthAt(at_, atOffset_) + 1;
  } else {
    offset = marks_[i / kMarkEvery];
    for (size_t k = i - i % kMarkEvery; k < i; ++k) offset += LengthAt(k, offset) + 1;
  }
  at_ = i;
  atOffset_ = offset;
}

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

// Turns the separators of text_[from..] into NULs and moves every non-empty name down to follow
// the one before it, dropping empty names and the CR in front of an LF.
void NameList::Split(size_t from, char end) {
  char* text = text_;
  size_t kept = from;
  for (size_t at = from; at < size_;) {
    const char* stop = static_cast<const char*>(std::memchr(text + at, end, size_ - at));
    size_t cut = static_cast<size_t>(stop - text);
    size_t last = cut;
    if (end == '\n' && last > at && text[last - 1] == '\r') --last;
    if (last > at) {
      if (kept != at) std::memmove(text + kept, text + at, last - at);
      text[kept + (last - at)] = '\0';
      Counted(kept, last - at);
      kept += last - at + 1;
    }
    at = cut + 1;
  }
  size_ = kept;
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

#if defined(__SSE2__)
// A bit for each of the 16 bytes at `at` that is a '/' followed by a '/' or a '.' (17 bytes are
// read).
unsigned SlashesBeforeSlashOrDot(const char* at) {
  const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
  const __m128i slash = _mm_set1_epi8('/');
  const __m128i followed =
      _mm_or_si128(_mm_cmpeq_epi8(next, slash), _mm_cmpeq_epi8(next, _mm_set1_epi8('.')));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, slash), followed)));
}
#endif

}  // namespace

bool IsNormalPosixPath(const char* path, size_t length) {
  if (length == 0 || path[0] != '/') return false;
  if (length == 1) return true;
  if (path[length - 1] == '/') return false;
#if defined(__SSE2__)
  // Sixteen bytes at a time, the last block overlapping the one before it; only a '/' followed
  // by '/' or '.', which nearly no name has, is looked at more closely.
  if (length >= 16) {
    for (size_t at = 0;; at += 16) {
      if (at + 16 > length) at = length - 16;
      for (unsigned hits = SlashesBeforeSlashOrDot(path + at); hits != 0; hits &= hits - 1) {
        if (StartsNoName(path + at + static_cast<size_t>(__builtin_ctz(hits)))) return false;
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
  size_t length;
  const char* name = PeekName(index, &length);
  CopyBounded(out, capacity, name ? name : "");
  return name != nullptr;
}

const char* NameDropList::PeekName(uint32_t index, size_t* length) {
  if (index >= count_) return nullptr;
  size_t i = first_ + index;
  size_t at = pathStarts_.empty() ? kAsGiven : pathStarts_[i];
  if (at == kAsGiven) {
    *length = names_.Length(i);
    return names_.Name(i);
  }
  const char* path = pathText_.data() + at;
  *length = std::strlen(path);
  return path;
}

}  // namespace listcraft
