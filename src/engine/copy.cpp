#include "engine/copy.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/file_entry.h"
#include "engine/ordering.h"
#include "engine/path_forms.h"
#include "engine/pattern.h"
#include "engine/queries_ahead.h"

namespace listcraft {
namespace {

constexpr size_t kFirstBufferSize = kMaxPath;

// Frees the text buffer on every way out unless it was already freed by a failed growth.
class TextBuffer {
 public:
  TextBuffer()
      : data_(GrowBuffer(nullptr, kFirstBufferSize)), size_(data_ ? kFirstBufferSize : 0) {}
  ~TextBuffer() { std::free(data_); }
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;

  char* data() const { return data_; }
  size_t size() const { return size_; }
  /// Doubles the buffer. False, with no buffer left, when that fails.
  bool Double() {
    size_t doubled = size_ * 2;
    data_ = doubled > size_ ? GrowBuffer(data_, doubled) : (std::free(data_), nullptr);
    size_ = data_ ? doubled : 0;
    return data_ != nullptr;
  }

 private:
  char* data_;
  size_t size_;
};

}  // namespace

namespace {

// A name the platform would not take whole fails the copy, as a missing one does.
bool AllWithinNameLimit(const Services& services, FileList& list) {
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    const FileEntry& entry = list.GetEntries()[i];
    if (!IsWithinNameLimit(services.pathStyle, entry.GetPath(), entry.GetPathLength())) {
      return false;
    }
  }
  return true;
}

// What the codes need of the whole list, worked out once from the paths alone: the common
// folder, only for a pattern that writes relative paths.
size_t CommonFolderFor(const Services& services, const char* pattern, const FileEntry* entries,
                       uint32_t count) {
  if (!PatternUsesCode(pattern, "r")) return 0;
  return CommonFolderLength(services.pathStyle, services.text, entries, count);
}

}  // namespace

char* GrowBuffer(char* block, size_t newSize) {
  void* grown = std::realloc(block, newSize);
  if (!grown) std::free(block);
  return static_cast<char*>(grown);
}

GrowingText::~GrowingText() { std::free(data_); }

bool GrowingText::Reserve(size_t more) {
  if (capacity_ > size_ && capacity_ - size_ > more) return true;
  size_t wanted = size_ + more + 1;
  if (wanted <= size_) return false;  // overflow
  size_t grown = capacity_ * 2 > wanted ? capacity_ * 2 : wanted;
  void* block = std::realloc(data_, grown);
  if (!block) return false;
  data_ = static_cast<char*>(block);
  capacity_ = grown;
  data_[size_] = '\0';
  return true;
}

void GrowingText::Truncate(size_t n) {
  if (n >= size_) return;
  size_ = n;
  data_[n] = '\0';
}

void GrowingText::Commit(size_t n) {
  size_ += n;
  data_[size_] = '\0';
}

namespace {

// Expands entries [first, end) of a list of `count` entries onto `text`, which is made to grow
// ahead of need. False, with `text` as it was, when an entry fails or memory runs out.
bool ExpandEntries(const Services& services, const char* pattern, FileEntry* entries,
                   uint32_t first, uint32_t end, uint32_t count, size_t common, GrowingText* text) {
  const size_t start = text->size();
  size_t longest = 2 * kMaxPath;  // the room kept ahead of every entry
  LocalTimeMemo times;
  for (uint32_t i = first; i < end; ++i) {
    const ListPlace place{i + 1, count, common, &times};
    for (;;) {
      if (!text->Reserve(longest + 1)) {
        text->Truncate(start);
        return false;
      }
      size_t room = text->Room();  // the byte of the NUL included
      size_t written = room;
      if (!ExpandPattern(services, pattern, entries[i], text->End(), &written, &place)) {
        text->Truncate(start);  // the entries before this one go again
        return false;
      }
      if (written < room - 1) {
        text->Commit(written);
        break;
      }
      longest = 2 * room;  // the text may have been cut: expand it again with more room
    }
  }
  return true;
}

// ExpandEntries over the whole list from `threads` threads: each expands a part of the list, the
// first onto `text` and the others into texts of their own, joined in list order. A thread that
// cannot start leaves its part to the caller; no memory for the parts leaves it all to the
// caller.
bool ExpandEntriesShared(const Services& services, const char* pattern, FileEntry* entries,
                         uint32_t count, size_t common, unsigned threads, GrowingText* text) {
  const size_t start = text->size();
  try {
    std::vector<GrowingText> parts(threads - 1);
    std::vector<char> expanded(threads, 0);
    auto bound = [&](unsigned t) { return static_cast<uint32_t>(uint64_t{count} * t / threads); };
    RunShares(threads, [&](unsigned t) {
      expanded[t] = ExpandEntries(services, pattern, entries, bound(t), bound(t + 1), count, common,
                                  t == 0 ? text : &parts[t - 1]);
    });
    bool ok = std::find(expanded.begin(), expanded.end(), 0) == expanded.end();
    for (size_t k = 0; ok && k < parts.size(); ++k) {
      const GrowingText& part = parts[k];
      ok = text->Reserve(part.size());
      if (ok) {
        std::memcpy(text->End(), part.data(), part.size());
        text->Commit(part.size());
      }
    }
    if (!ok) text->Truncate(start);
    return ok;
  } catch (...) {
    text->Truncate(start);
    return ExpandEntries(services, pattern, entries, 0, count, count, common, text);
  }
}

}  // namespace

bool AppendFileNames(const Services& services, DropList& drop, const char* pattern,
                     GrowingText* text) {
  if (!pattern || !*pattern) return false;
  FileList list(drop);
  if (list.GetCount() == 0 || !AllWithinNameLimit(services, list)) return false;
  QueryListAhead(services, list, pattern);
  ApplyOrderingDirective(services, list, &pattern);

  const size_t start = text->size();
  FileEntry* entries = list.GetEntries();
  const uint32_t count = static_cast<uint32_t>(list.GetCount());
  const PathsPattern paths(pattern);
  if (paths.ok()) {
    // Full paths and fixed text alone: each entry's length is known ahead, and its text is a
    // few copies, which a thread would not gain from.
    for (uint32_t i = 0; i < count; ++i) {
      const size_t length = paths.Length(entries[i].GetPathLength());
      if (!text->Reserve(length) || !paths.Expand(services, entries[i], text->End())) {
        text->Truncate(start);
        return false;
      }
      text->Commit(length);
    }
    return true;
  }
  const size_t common = CommonFolderFor(services, pattern, entries, count);
  // A large list is expanded by the threads that queried it, as many.
  const unsigned threads = QueryThreadsFor(count);
  if (threads > 1) {
    return ExpandEntriesShared(services, pattern, entries, count, common, threads, text);
  }
  return ExpandEntries(services, pattern, entries, 0, count, count, common, text);
}

bool CopyFileNames(const Services& services, DropList& drop, const char* pattern) {
  if (!pattern || !*pattern) return false;
  FileList list(drop);
  if (list.GetCount() == 0 || !AllWithinNameLimit(services, list)) return false;
  TextBuffer buffer;
  if (!buffer.data()) return false;
  QueryListAhead(services, list, pattern);
  ApplyOrderingDirective(services, list, &pattern);

  size_t offset = 0;
  FileEntry* entries = list.GetEntries();
  const uint32_t count = static_cast<uint32_t>(list.GetCount());
  const size_t common = CommonFolderFor(services, pattern, entries, count);
  LocalTimeMemo times;
  for (uint32_t i = 0; i < count; ++i) {
    const ListPlace place{i + 1, count, common, &times};
    for (;;) {
      size_t remaining = buffer.size() - offset;
      size_t written = remaining;
      if (!ExpandPattern(services, pattern, entries[i], buffer.data() + offset, &written, &place)) {
        return false;
      }
      if (written < remaining - 1) {
        offset += written;
        break;
      }
      // The text may have been cut: more room, and the same entry again at the same place.
      if (!buffer.Double()) return false;
    }
  }
  buffer.data()[offset] = '\0';
  return services.clipboard.SetText(buffer.data());
}

}  // namespace listcraft
