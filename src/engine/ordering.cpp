#include "engine/ordering.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/queries_ahead.h"
#include "platform/guarded.h"

namespace listcraft {
namespace {

int ThreeWay(uint64_t a, uint64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

uint64_t Ticks(FileTime t) { return (uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime; }

// The C library's sort takes no context, so each sort publishes its own for the comparisons of
// this thread only; two sorts on two threads never see each other's, and a nested sort would
// restore the outer one. The C library's sort is used because it stays inside the array even
// when a comparison changes its answer (a missing file that appears during the sort).
struct SortContext {
  const Services* services;
  const SortSpec* order;
};
thread_local const SortContext* currentSort = nullptr;

class ScopedSortContext {
 public:
  explicit ScopedSortContext(const SortContext* context) : saved_(currentSort) {
    currentSort = context;
  }
  ~ScopedSortContext() { currentSort = saved_; }
  ScopedSortContext(const ScopedSortContext&) = delete;
  ScopedSortContext& operator=(const ScopedSortContext&) = delete;

 private:
  const SortContext* saved_;
};

// Called by the C library's sort, which cannot carry an exception: a comparison that throws
// counts as equal, and the sort, which stays inside the array whatever the answers, goes on.
int CompareForSort(const void* a, const void* b) noexcept {
  return Guarded(
      [&] {
        return CompareFileEntries(
            *currentSort->services, *static_cast<FileEntry*>(const_cast<void*>(a)),
            *static_cast<FileEntry*>(const_cast<void*>(b)), *currentSort->order);
      },
      0);
}

// What the keyed sort compares of one entry, taken once: the collation keys of its path and
// extension (or the texts themselves when the rules compare bytes), and for a grouping or the
// time and size keys its find data, loaded once and so the same in every comparison.
struct SortRecord {
  const char* pathKey;
  const char* extensionKey;
  uint64_t value;  // the time or the size
  // The 16 bytes of the path key after the prefix that every path key of the list shares
  // (zeros after its end), big-endian: most comparisons end here, without reading the key,
  // which lies anywhere in memory.
  uint64_t head[2];
  uint32_t directory;
  uint32_t index;  // its place in the list: equal paths keep their order, as a stable sort does
};

// A list's records, as many as its entries.
using Records = std::unique_ptr<SortRecord[]>;

constexpr size_t kHeadBytes = sizeof(SortRecord::head);

// Sets the head of a record whose path key goes on at `key`, behind the shared prefix.
void SetHead(SortRecord* record, const char* key) {
  record->head[0] = record->head[1] = 0;
  for (size_t k = 0; k < kHeadBytes && key[k] != '\0'; ++k) {
    record->head[k / 8] |= uint64_t{static_cast<unsigned char>(key[k])} << (56 - 8 * (k % 8));
  }
}

int CompareKeys(const char* a, const char* b) {
  int r = std::strcmp(a, b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// The comparison of the path keys of `a` and `b` (std::strcmp's, as -1, 0 or 1), when both
// begin with the same `skip` bytes.
int ComparePathKeys(const SortRecord& a, const SortRecord& b, size_t skip) {
  for (size_t k = 0; k < 2; ++k) {
    if (a.head[k] != b.head[k]) return a.head[k] < b.head[k] ? -1 : 1;
  }
  if ((a.head[1] & 0xff) == 0) return 0;  // both keys end within their equal heads
  return CompareKeys(a.pathKey + skip + kHeadBytes, b.pathKey + skip + kHeadBytes);
}

// CompareFileEntries over the records of `entries`, the index breaking the ties of equal paths
// (`skip`: the bytes that every path key shares, ComparePathKeys):
// the keys (when there are) in place of the text rules' compare, which decides where they are
// equal; the bytes when the rules compare bytes.
bool RecordBefore(const SortRecord& a, const SortRecord& b, const SortSpec& order,
                  FileEntry* entries, TextRules& text, bool keys, size_t skip) {
  int result = 0;
  if (order.grouping != DirectoryGrouping::kNone && a.directory != b.directory) {
    result = a.directory ? -1 : 1;
    if (order.grouping == DirectoryGrouping::kFollowDirection && order.descending) result = -result;
    return result < 0;
  }
  FileEntry& entryA = entries[a.index];
  FileEntry& entryB = entries[b.index];
  if (order.key == SortKey::kTime || order.key == SortKey::kSize) {
    result = ThreeWay(a.value, b.value);
  } else if (order.key == SortKey::kExtension) {
    result = CompareKeys(a.extensionKey, b.extensionKey);
    if (result == 0 && keys) result = text.Compare(entryA.GetExtension(), entryB.GetExtension());
  }
  if (result == 0) {
    result = ComparePathKeys(a, b, skip);
    if (result == 0 && keys) result = text.ComparePaths(entryA.GetPath(), entryB.GetPath());
  }
  if (order.descending) result = result < 0 ? 1 : (result > 0 ? -1 : 0);
  return result != 0 ? result < 0 : a.index < b.index;
}

// The collation keys of many paths, each folder's key made once where the rules' keys join
// after a '/' (TextRules::KeysJoinAfterSlash): a path's key is then its folder's key and its
// name's. The first joined keys are checked against the paths' own, and a difference (rules
// that do not keep their word) makes every key whole from then on.
class PathKeys {
 public:
  PathKeys(TextRules& text, bool join) : text_(text), join_(join) {}

  /// AppendSortKey for `path`.
  bool Append(const char* path, std::string* key) {
    const char* slash = join_ ? std::strrchr(path, '/') : nullptr;
    if (!slash || !slash[1]) return text_.AppendSortKey(path, key);
    folder_.assign(path, static_cast<size_t>(slash + 1 - path));
    auto found = folders_.find(folder_);
    if (found == folders_.end()) {
      if (folders_.size() >= kMostFolders) folders_.clear();  // names each in a folder of its own
      std::string folderKey;
      if (!text_.AppendSortKey(folder_.c_str(), &folderKey)) return false;
      folderKey.pop_back();  // its NUL
      found = folders_.emplace(folder_, std::move(folderKey)).first;
    }
    const size_t start = key->size();
    key->append(found->second);
    if (!text_.AppendSortKey(slash + 1, key)) {
      key->resize(start);
      return false;
    }
    if (checked_ < kChecked) {
      ++checked_;
      whole_.clear();
      if (!text_.AppendSortKey(path, &whole_)) return false;
      if (key->compare(start, std::string::npos, whole_) != 0) {
        join_ = false;
        key->resize(start);
        key->append(whole_);
      }
    }
    return true;
  }

 private:
  static constexpr size_t kChecked = 8;
  static constexpr size_t kMostFolders = 4096;
  TextRules& text_;
  bool join_;
  size_t checked_ = 0;
  std::string folder_;
  std::string whole_;
  std::unordered_map<std::string, std::string> folders_;  // a folder with its '/', and its key
};

// Sorts `records` under `before`, a strict total order, with `threads` threads (one: std::sort):
// splitters taken from an even sample cut the records into one bucket a thread, each thread puts
// the records of its share of the list into their buckets (in list order, each share after the
// shares before it), and each bucket is then sorted on a thread of its own. The order is the
// one std::sort gives. No step waits on one thread for the whole list, as the merges of sorted
// shares would. Throws std::bad_alloc, with `records` as they were, when memory runs out.
template <typename Before>
void SortInBuckets(Records& records, size_t n, unsigned threads, const Before& before) {
  constexpr size_t kSamplesPerBucket = 64;
  const size_t samples = threads * kSamplesPerBucket;
  auto bound = [&](unsigned t) { return ShareStart(n, t, threads); };
  if (threads < 2 || threads > 255 || n < 2 * samples) {
    std::sort(records.get(), records.get() + n, before);
    return;
  }
  std::vector<SortRecord> splitters;
  {
    std::vector<SortRecord> sample(samples);
    for (size_t k = 0; k < samples; ++k) {
      sample[k] = records[static_cast<size_t>(uint64_t{n} * k / samples)];
    }
    std::sort(sample.begin(), sample.end(), before);
    for (unsigned b = 1; b < threads; ++b) splitters.push_back(sample[b * kSamplesPerBucket]);
  }
  std::vector<uint8_t> bucketOf(n);
  std::vector<size_t> counts(size_t{threads} * threads, 0);  // [share][bucket]
  RunShares(threads, [&](unsigned t) {
    size_t* mine = &counts[size_t{t} * threads];
    for (size_t i = bound(t); i < bound(t + 1); ++i) {
      const auto b = std::upper_bound(splitters.begin(), splitters.end(), records[i], before) -
                     splitters.begin();
      bucketOf[i] = static_cast<uint8_t>(b);
      ++mine[b];
    }
  });
  std::vector<size_t> next(size_t{threads} * threads);  // [share][bucket]: where its next goes
  std::vector<size_t> starts(threads + 1);
  size_t at = 0;
  for (unsigned b = 0; b < threads; ++b) {
    starts[b] = at;
    for (unsigned t = 0; t < threads; ++t) {
      next[size_t{t} * threads + b] = at;
      at += counts[size_t{t} * threads + b];
    }
  }
  starts[threads] = at;
  Records sorted(new SortRecord[n]);  // left unset: the threads write it, each its pages
  RunShares(threads, [&](unsigned t) {
    size_t* mine = &next[size_t{t} * threads];
    for (size_t i = bound(t); i < bound(t + 1); ++i) sorted[mine[bucketOf[i]]++] = records[i];
  });
  RunShares(threads, [&](unsigned b) {
    std::sort(sorted.get() + starts[b], sorted.get() + starts[b + 1], before);
  });
  records.swap(sorted);
}

struct FreeDeleter {
  void operator()(void* block) const { std::free(block); }
};

// Puts `entries` into the order of `records` (entry i becomes the one at records[i].index); the
// records' indexes are used up. With more than one thread, and memory for a
// copy of the array, the threads gather the entries into the copy, each its share, and copy them
// back: a long list is then not walked by one thread in the permutation's order, a cache miss an
// entry. Otherwise each cycle of the permutation in turn, with one entry aside.
void PutEntriesInOrder(FileEntry* entries, SortRecord* records, size_t n, unsigned threads) {
  static_assert(std::is_trivially_copyable<FileEntry>::value, "entries are moved bytewise");
  auto bound = [&](unsigned t) { return ShareStart(n, t, threads); };
  if (threads > 1) {
    std::unique_ptr<void, FreeDeleter> block(std::malloc(n * sizeof(FileEntry)));
    if (block) {
      auto* gathered = static_cast<unsigned char*>(block.get());
      RunShares(threads, [&](unsigned t) {
        for (size_t i = bound(t); i < bound(t + 1); ++i) {
          std::memcpy(gathered + i * sizeof(FileEntry), &entries[records[i].index],
                      sizeof(FileEntry));
        }
      });
      RunShares(threads, [&](unsigned t) {
        std::memcpy(static_cast<void*>(entries + bound(t)), gathered + bound(t) * sizeof(FileEntry),
                    (bound(t + 1) - bound(t)) * sizeof(FileEntry));
      });
      return;
    }
  }
  for (size_t i = 0; i < n; ++i) {
    if (records[i].index == i) continue;
    FileEntry aside = entries[i];
    size_t at = i;
    for (;;) {
      size_t from = records[at].index;
      records[at].index = static_cast<uint32_t>(at);
      if (from == i) {
        entries[at] = aside;
        break;
      }
      entries[at] = entries[from];
      at = from;
    }
  }
}

// Sorts by collation keys made once per name, when the text rules have them (or compare bytes):
// a sort of n names then makes n keys and compares bytes, where the rules' compare would weigh
// every name's characters again in each of its n log n comparisons; it is called only for names
// of equal keys. The order is the one CompareFileEntries gives. False, with the list untouched,
// when the rules have no keys for every name. A large list is shared out among a few threads
// (QueryThreadsFor): each makes the keys of its part, and the records are sorted in buckets
// (SortInBuckets); the records' order is total (the index breaks every tie), so it is the order
// of one thread.
bool SortByKeys(const Services& services, FileList& list, const SortSpec& order) {
  TextRules& text = services.text;
  const bool bytes = text.ComparesBytes();
  const size_t n = static_cast<size_t>(list.GetCount());
  FileEntry* entries = list.GetEntries();
  const bool extension = order.key == SortKey::kExtension;
  const size_t perName = extension ? 2 : 1;
  const bool needsData = order.grouping != DirectoryGrouping::kNone ||
                         order.key == SortKey::kTime || order.key == SortKey::kSize;
  const unsigned threads = QueryThreadsFor(static_cast<uint32_t>(n));
  auto bound = [&](unsigned t) { return ShareStart(n, t, threads); };
  // The keys of each share's names, one after the other, and where each begins (two a name
  // for the extension).
  struct Keys {
    std::string text;
    std::vector<size_t> starts;
    bool ok = true;
  };
  std::vector<Keys> keys(threads);
  Records records(new SortRecord[n]);  // left unset: the threads write it, each its pages
  const bool join = !bytes && text.KeysJoinAfterSlash();
  RunShares(threads, [&](unsigned t) {
    Keys& mine = keys[t];
    PathKeys paths(text, join);
    if (!bytes) mine.starts.reserve((bound(t + 1) - bound(t)) * perName);
    for (size_t i = bound(t); i < bound(t + 1); ++i) {
      FileEntry& entry = entries[i];
      if (!bytes) {
        mine.starts.push_back(mine.text.size());
        if (!paths.Append(entry.GetPath(), &mine.text)) {
          mine.ok = false;
          return;
        }
        if (extension) {
          mine.starts.push_back(mine.text.size());
          if (!text.AppendSortKey(entry.GetExtension(), &mine.text)) {
            mine.ok = false;
            return;
          }
        }
      }
      SortRecord record{entry.GetPath(),         entry.GetExtension(), 0, {0, 0}, 0,
                        static_cast<uint32_t>(i)};
      if (needsData && entry.LoadFindData(services.files)) {
        record.directory = entry.IsDirectory(services.files) ? 1 : 0;
        record.value = order.key == SortKey::kTime ? Ticks(entry.GetLastWriteTime(services.files))
                                                   : entry.GetSize(services.files);
      }
      records[i] = record;
    }
  });
  for (const Keys& share : keys) {
    if (!share.ok) return false;
  }
  // Each record to its keys, and the prefix that all path keys share (with the first's); then
  // the heads after it.
  const char* first = bytes ? entries[0].GetPath() : keys[0].text.data() + keys[0].starts[0];
  std::vector<size_t> shared(threads);
  RunShares(threads, [&](unsigned t) {
    const Keys& share = keys[t];
    size_t common = std::strlen(first);
    for (size_t i = bound(t), k = 0; i < bound(t + 1); ++i, k += perName) {
      SortRecord& record = records[i];
      if (!bytes) {
        record.pathKey = share.text.data() + share.starts[k];
        if (extension) record.extensionKey = share.text.data() + share.starts[k + 1];
      }
      size_t same = 0;
      while (same < common && record.pathKey[same] == first[same]) ++same;
      common = same;
    }
    shared[t] = common;
  });
  const size_t skip = *std::min_element(shared.begin(), shared.end());
  RunShares(threads, [&](unsigned t) {
    for (size_t i = bound(t); i < bound(t + 1); ++i)
      SetHead(&records[i], records[i].pathKey + skip);
  });
  for (Keys& share : keys) std::vector<size_t>().swap(share.starts);
  auto before = [&](const SortRecord& a, const SortRecord& b) {
    return RecordBefore(a, b, order, entries, text, !bytes, skip);
  };
  SortInBuckets(records, n, threads, before);
  PutEntriesInOrder(entries, records.get(), n, threads);
  return true;
}

}  // namespace

int ParseOrderingDirective(const char* pattern, SortSpec* order) {
  if (!pattern || pattern[0] != '%' || (pattern[1] != 's' && pattern[1] != 'S')) return 0;
  SortSpec parsed;
  parsed.descending = pattern[1] == 'S';
  int used = 2;
  if (pattern[used] == 'd') {
    parsed.grouping = DirectoryGrouping::kDirectoriesFirst;
    ++used;
  } else if (pattern[used] == 'D') {
    parsed.grouping = DirectoryGrouping::kFollowDirection;
    ++used;
  }
  switch (pattern[used]) {
    case 'n':
      parsed.key = SortKey::kName;
      ++used;
      break;
    case 'e':
      parsed.key = SortKey::kExtension;
      ++used;
      break;
    case 't':
      parsed.key = SortKey::kTime;
      ++used;
      break;
    case 's':
      parsed.key = SortKey::kSize;
      ++used;
      break;
    default:
      parsed.key = SortKey::kName;
      break;
  }
  *order = parsed;
  return used;
}

void ApplyOrderingDirective(const Services& services, FileList& list, const char** pattern) {
  SortSpec order;
  int used = ParseOrderingDirective(*pattern, &order);
  if (used == 0) return;
  *pattern += used;
  SortFileList(services, list, order);
}

bool SortFileList(const Services& services, FileList& list, const SortSpec& order) {
  if (list.GetCount() < 2) return true;
  try {
    if (SortByKeys(services, list, order)) return true;
  } catch (const std::bad_alloc&) {
    // No memory for the keys: the sort below compares the texts themselves.
  }
  SortContext context{&services, &order};
  ScopedSortContext scope(&context);
  std::qsort(list.GetEntries(), static_cast<size_t>(list.GetCount()), sizeof(FileEntry),
             CompareForSort);
  return true;
}

int CompareFileEntries(const Services& services, FileEntry& a, FileEntry& b,
                       const SortSpec& order) {
  FileSystem& files = services.files;
  if (order.grouping != DirectoryGrouping::kNone) {
    bool aDirectory = a.IsDirectory(files);
    bool bDirectory = b.IsDirectory(files);
    if (aDirectory != bDirectory) {
      int result = aDirectory ? -1 : 1;
      if (order.grouping == DirectoryGrouping::kFollowDirection && order.descending)
        result = -result;
      return result;
    }
  }
  int result = 0;
  switch (order.key) {
    case SortKey::kName:
      break;
    case SortKey::kExtension:
      result = services.text.Compare(a.GetExtension(), b.GetExtension());
      break;
    case SortKey::kTime:
      result = ThreeWay(Ticks(a.GetLastWriteTime(files)), Ticks(b.GetLastWriteTime(files)));
      break;
    case SortKey::kSize:
      result = ThreeWay(a.GetSize(files), b.GetSize(files));
      break;
  }
  if (result == 0) result = services.text.ComparePaths(a.GetPath(), b.GetPath());
  if (order.descending) result = result < 0 ? 1 : (result > 0 ? -1 : 0);
  return result;
}

}  // namespace listcraft
