#include "engine/ordering.h"

#include <cstdlib>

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
