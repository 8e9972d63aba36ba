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

// Without a sort or a code of a name's place, the names are expanded this many at a time: their
// entries stay in a block the heap reuses, and a batch is large enough to be queried ahead from
// several threads (QueryListAhead).
constexpr uint32_t kBatch = 16384;

bool Fail(CopyFailure* failure, CopyFailure::Kind kind, uint32_t index = 0) {
  if (failure) {
    failure->kind = kind;
    failure->index = index;
  }
  return false;
}

// The names `first` to `first` + `count` - 1 of another drop list.
class DropRange final : public DropList {
 public:
  DropRange(DropList& drop, uint32_t first, uint32_t count)
      : drop_(drop), first_(first), count_(count) {}
  uint32_t GetCount() override { return count_; }
  bool GetName(uint32_t index, char* out, size_t capacity) override {
    if (index >= count_) {
      if (capacity) out[0] = '\0';
      return false;
    }
    return drop_.GetName(first_ + index, out, capacity);
  }
  // Points at the whole list's own copy where it keeps one, so a batch copies no name either.
  const char* PeekName(uint32_t index, size_t* length) override {
    return index < count_ ? drop_.PeekName(first_ + index, length) : nullptr;
  }
  bool PeekNames(uint32_t first, uint32_t count, const char** names, size_t* lengths) override {
    if (first > count_ || count > count_ - first) return false;
    return drop_.PeekNames(first_ + first, count, names, lengths);
  }

 private:
  DropList& drop_;
  uint32_t first_;
  uint32_t count_;
};

// What the codes need of the whole list, worked out once from the paths alone: the common
// folder, only for a pattern that writes relative paths.
size_t CommonFolderFor(const Services& services, const char* pattern, const FileEntry* entries,
                       uint32_t count) {
  if (!PatternUsesCode(pattern, "r")) return 0;
  return CommonFolderLength(services.pathStyle, services.text, entries, count);
}

// Where a list's entries stand in the whole selection (the first's index and the count), and
// the common folder of the codes that need it.
struct Places {
  uint32_t first;
  uint32_t total;
  size_t common;
};

// Expands entries [from, end) of a list onto `text`, which is made to grow ahead of need. False,
// with `text` as it was, when an entry cannot be read (*failed is that entry) or memory runs out
// (*failed null).
bool ExpandEntries(const Services& services, const char* pattern, FileEntry* entries, uint32_t from,
                   uint32_t end, const Places& places, GrowingText* text,
                   const FileEntry** failed) {
  *failed = nullptr;
  const size_t start = text->size();
  size_t longest = 2 * kMaxPath;  // the room kept ahead of every entry
  LocalTimeMemo times;
  for (uint32_t i = from; i < end; ++i) {
    const ListPlace place{places.first + i + 1, places.total, places.common, &times};
    for (;;) {
      if (!text->Reserve(longest + 1)) {
        text->Truncate(start);
        return false;
      }
      size_t room = text->Room();  // the byte of the NUL included
      size_t written = room;
      if (!ExpandPattern(services, pattern, entries[i], text->End(), &written, &place)) {
        text->Truncate(start);  // the entries before this one go again
        *failed = &entries[i];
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

// ExpandEntries over a list of `count` entries from `threads` threads: each expands a part of the
// list, the first onto `text` and the others into texts of their own, joined in list order; a
// failure is the first part's that failed. A thread that cannot start leaves its part to the
// caller; no memory for the parts leaves it all to the caller.
bool ExpandEntriesShared(const Services& services, const char* pattern, FileEntry* entries,
                         uint32_t count, const Places& places, unsigned threads, GrowingText* text,
                         const FileEntry** failed) {
  *failed = nullptr;
  const size_t start = text->size();
  try {
    std::vector<GrowingText> parts(threads - 1);
    std::vector<char> expanded(threads, 0);
    std::vector<const FileEntry*> failures(threads, nullptr);
    auto bound = [&](unsigned t) { return static_cast<uint32_t>(ShareStart(count, t, threads)); };
    RunShares(threads, [&](unsigned t) {
      expanded[t] = ExpandEntries(services, pattern, entries, bound(t), bound(t + 1), places,
                                  t == 0 ? text : &parts[t - 1], &failures[t]);
    });
    const size_t first =
        static_cast<size_t>(std::find(expanded.begin(), expanded.end(), 0) - expanded.begin());
    bool ok = first == expanded.size();
    if (!ok) *failed = failures[first];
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
    return ExpandEntries(services, pattern, entries, 0, count, places, text, failed);
  }
}

// Appends the texts of the names of `drop`, which stand from `first` on in a list of `total`
// names; `first` also counts for the indexes of a failure.
bool AppendList(const Services& services, DropList& drop, const char* pattern, uint32_t first,
                uint32_t total, GrowingText* text, CopyFailure* failure) {
  FileList list(drop);
  if (list.GetCount() == 0) return Fail(failure, CopyFailure::Kind::kNoMemory);
  FileEntry* entries = list.GetEntries();
  const uint32_t count = static_cast<uint32_t>(list.GetCount());
  // A name the platform would not take whole fails the copy, as a missing one does.
  size_t pathBytes = 0;  // of all the names; SIZE_MAX when beyond a size_t
  for (uint32_t i = 0; i < count; ++i) {
    const size_t length = entries[i].GetPathLength();
    if (!IsWithinNameLimit(services.pathStyle, entries[i].GetPath(), length)) {
      return Fail(failure, CopyFailure::Kind::kNameTooLong, first + i);
    }
    if (__builtin_add_overflow(pathBytes, length, &pathBytes)) pathBytes = SIZE_MAX;
  }
  // The queries, the sort and the expansion of a large list share one start of threads.
  const ShareThreads shareThreads(QueryThreadsFor(count));
  QueryListAhead(services, list, pattern);
  ApplyOrderingDirective(services, list, &pattern);
  const PathsPattern paths(pattern);
  if (paths.ok()) {
    // Full paths and fixed text alone: the length of the whole text is known ahead, so the room
    // is made once and the entries written one after the other.
    size_t all = 0;
    if (!paths.LengthOfAll(count, pathBytes, &all) || !text->Reserve(all)) {
      return Fail(failure, CopyFailure::Kind::kNoMemory);
    }
    const uint32_t unread = paths.ExpandAll(services, entries, count, text->End());
    if (unread < count) {
      text->Commit(0);  // the text as it was: its NUL again over what was written past it
      return Fail(failure, CopyFailure::Kind::kUnreadable, first + list.IndexOf(entries[unread]));
    }
    text->Commit(all);
    return true;
  }
  const Places places{first, total, CommonFolderFor(services, pattern, entries, count)};
  // A large list is expanded by the threads that queried it, as many.
  const unsigned threads = QueryThreadsFor(count);
  const FileEntry* failed = nullptr;
  const bool expanded =
      threads > 1
          ? ExpandEntriesShared(services, pattern, entries, count, places, threads, text, &failed)
          : ExpandEntries(services, pattern, entries, 0, count, places, text, &failed);
  if (expanded) return true;
  if (!failed) return Fail(failure, CopyFailure::Kind::kNoMemory);
  return Fail(failure, CopyFailure::Kind::kUnreadable, first + list.IndexOf(*failed));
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

bool AppendFileNames(const Services& services, DropList& drop, const char* pattern,
                     GrowingText* text, CopyFailure* failure) {
  if (!pattern || !*pattern) return Fail(failure, CopyFailure::Kind::kNoPattern);
  const uint32_t total = drop.GetCount();
  if (total == 0) return Fail(failure, CopyFailure::Kind::kNoNames);
  SortSpec order;
  const bool whole = ParseOrderingDirective(pattern, &order) != 0 || PatternNeedsTheList(pattern);
  const uint32_t batch = whole ? total : kBatch;
  const size_t start = text->size();
  for (uint32_t first = 0; first < total; first += batch) {
    const uint32_t count = total - first < batch ? total - first : batch;
    DropRange range(drop, first, count);
    if (!AppendList(services, whole ? drop : range, pattern, first, total, text, failure)) {
      text->Truncate(start);  // the entries before this one go again
      return false;
    }
  }
  return true;
}

bool CopyFileNames(const Services& services, DropList& drop, const char* pattern,
                   CopyFailure* failure) {
  GrowingText text;
  if (!AppendFileNames(services, drop, pattern, &text, failure)) return false;
  if (services.clipboard.SetText(text.data())) return true;
  if (failure) {
    failure->kind = CopyFailure::Kind::kClipboard;
    failure->index = 0;
    failure->why = services.clipboard.LastError();
  }
  return false;
}

}  // namespace listcraft
