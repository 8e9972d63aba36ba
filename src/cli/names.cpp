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
// The bytes that NameList::Split looks at in one step (without SSE2: up to the next separator,
// the last byte of a step of 1), and how far past the end of the text it reads.
#if defined(__SSE2__)
constexpr size_t kSplitStep = 32;
#else
constexpr size_t kSplitStep = 1;
#endif
constexpr size_t kSplitReach = 32;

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
  if (!IsNormalPosixPath(name.c_str(), name.size())) notNormal_.push_back(count_);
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

void NameList::Names(size_t first, size_t n, const char** names, size_t* lengths) const {
  if (n == 0) return;
  if (first != at_) Step(first);
  size_t offset = atOffset_;
  for (size_t k = 0;; ++k) {
    const size_t length = LengthAt(first + k, offset);
    names[k] = text_ + offset;
    lengths[k] = length;
    if (k + 1 == n) break;
    offset += length + 1;
  }
  at_ = first + n - 1;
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
  // The last name needs no terminator; Split reads kSplitReach bytes past the end.
  if (!Grow(1 + kSplitReach)) return NamesRead::kFailed;
  text_[size_++] = nulSeparated ? '\0' : '\n';
  std::memset(text_ + size_, 0, kSplitReach);
  Split(from, nulSeparated ? '\0' : '\n');
  return in.bad() ? NamesRead::kFailed : NamesRead::kRead;
}

// Turns the separators of text_[from..] into NULs and moves every non-empty name down to follow
// the one before it, dropping empty names and the CR in front of an LF; notes the names that are
// not in normal POSIX form as it goes.
void NameList::Split(size_t from, char end) {
  if (end == '\n') {
    SplitBy<'\n'>(from);
  } else {
    SplitBy<'\0'>(from);
  }
}

// The walk keeps its place, the count and the lengths in plain locals, and hands the members
// copies only: a write of a byte of the text could otherwise be any member, to be read again.
template <char kEnd>
void NameList::SplitBy(size_t from) {
  char* const text = text_;
  const size_t size = size_;
  size_t kept = from;   // where the next name kept goes
  size_t start = from;  // where the name being read begins
  size_t count = count_;
  uint16_t* lengths = nullptr;  // where the next length goes, below lengthsEnd
  uint16_t* lengthsEnd = nullptr;
  // A name is in normal form when it begins with '/', does not end in one (unless it is "/")
  // and holds no '/' followed by '/' or '.'; where one holds such a pair ("odd"), the whole test
  // decides, since "/.x" is a name like any other.
  bool odd = false;
  // The step before `chunk`: a bit for each separator not yet taken and for each '/' followed
  // by '/' or '.' (a "pair") not yet given to its name, in the order they stand; a pair belongs
  // to the name that the next separator ends.
  size_t chunk = from;
  unsigned places = 0;
  for (;;) {
    while (places == 0) {
      if (chunk >= size) goto done;
      // At most one name ends at each byte of the step.
      if (static_cast<size_t>(lengthsEnd - lengths) < kSplitStep) {
        lengths_.resize(count + (count > kSplitStep ? count : kSplitStep));
        lengths = lengths_.data() + count;
        lengthsEnd = lengths_.data() + lengths_.size();
      }
#if defined(__SSE2__)
      // Thirty-two bytes at a time, as two halves of sixteen ('/' and '.' differ in their last
      // bit only). The block has kSplitReach zero bytes after its end (Read), so the look-ahead
      // of the last step stays inside it; a zero byte is neither an LF nor a pair, so only NULs
      // past the end need dropping.
      const __m128i slash = _mm_set1_epi8('/');
      const __m128i one = _mm_set1_epi8(1);
      const __m128i separator = _mm_set1_epi8(kEnd);
      auto half = [&](const char* at) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
        const __m128i pair = _mm_and_si128(_mm_cmpeq_epi8(here, slash),
                                           _mm_cmpeq_epi8(_mm_or_si128(next, one), slash));
        return static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(here, separator), pair)));
      };
      places = half(text + chunk) | half(text + chunk + 16) << 16;
      if (kEnd == '\0' && size - chunk < kSplitStep) places &= (1u << (size - chunk)) - 1;
#else
      // The next separator (the text ends in one), taken as a step that ends at it; no quick
      // look for pairs: the whole test for every name.
      const char* stop = static_cast<const char*>(std::memchr(text + chunk, kEnd, size - chunk));
      chunk = static_cast<size_t>(stop - text);
      places = 1;
      odd = true;
#endif
      chunk += kSplitStep;
    }
    const unsigned bit = places & (0u - places);
    places ^= bit;
    const size_t cut = chunk - kSplitStep + static_cast<size_t>(__builtin_ctz(bit));
    if (text[cut] != kEnd) {
      odd = true;  // a pair
      continue;
    }
    size_t last = cut;
    if (kEnd == '\n' && last > start && text[last - 1] == '\r') --last;
    if (last > start) {
      const size_t length = last - start;
      if (kept != start) std::memmove(text + kept, text + start, length);
      const char* name = text + kept;
      text[kept + length] = '\0';
      if (name[0] != '/' || (length > 1 && name[length - 1] == '/') ||
          (odd && !IsNormalPosixPath(name, length))) {
        notNormal_.push_back(size_t{count});
      }
      if (count % kMarkEvery == 0) marks_.push_back(size_t{kept});
      *lengths++ = length < kLongName ? static_cast<uint16_t>(length) : kLongName;
      ++count;
      kept += length + 1;
    }
    start = cut + 1;
#if defined(__SSE2__)
    odd = false;
#endif
  }
done:
  lengths_.resize(count);
  count_ = count;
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

bool NameDropList::PeekNames(uint32_t first, uint32_t count, const char** names, size_t* lengths) {
  if (first > count_ || count > count_ - first) return false;
  if (!pathStarts_.empty()) return DropList::PeekNames(first, count, names, lengths);
  names_.Names(first_ + first, count, names, lengths);
  return true;
}

}  // namespace listcraft
