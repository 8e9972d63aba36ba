#include "engine/queries_ahead.h"

#include <atomic>
#include <exception>
#include <functional>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/ordering.h"
#include "engine/pattern.h"
#include "platform/processors.h"

namespace listcraft {
namespace {

// The entries are handed out this many at a time: few enough hand-outs that they cost nothing
// beside the queries, many enough that the threads end together.
constexpr uint32_t kShare = 256;

struct Work {
  FileSystem& files;
  FileEntry* entries;
  uint32_t count;
  bool findData;
  std::atomic<uint32_t> next{0};
};

void Ask(Work& work) {
  for (;;) {
    uint32_t first = work.next.fetch_add(kShare, std::memory_order_relaxed);
    if (first >= work.count) return;
    uint32_t end = work.count - first < kShare ? work.count : first + kShare;
    for (uint32_t i = first; i < end; ++i) {
      FileEntry& entry = work.entries[i];
      if (entry.HasFindData()) continue;  // loaded before: nothing to ask
      if (work.findData) {
        entry.LoadFindData(work.files);
      } else {
        uint32_t bits = work.files.GetAttributes(entry.GetPath());
        if (bits != kInvalidFileAttributes) entry.KeepAttributes(bits);
      }
    }
  }
}

}  // namespace

unsigned QueryThreadsFor(uint32_t count) {
  if (count < kQueriesAheadFrom) return 1;
  unsigned threads = UsableProcessors();
  if (threads > kMostQueryThreads) threads = kMostQueryThreads;
  if (threads > count / 1024) threads = count / 1024;
  return threads > 0 ? threads : 1;
}

void RunShares(unsigned threads, const std::function<void(unsigned)>& share) {
  if (threads < 2) {
    share(0);
    return;
  }
  std::vector<std::exception_ptr> thrown(threads);
  auto run = [&](unsigned t) {
    try {
      share(t);
    } catch (...) {
      thrown[t] = std::current_exception();
    }
  };
  std::vector<std::thread> helpers;
  unsigned started = 1;
  try {
    helpers.reserve(threads - 1);
    for (; started < threads; ++started) helpers.emplace_back(run, started);
  } catch (const std::system_error&) {
    // No more threads: the caller takes the shares of those that did not start.
  } catch (const std::bad_alloc&) {
  }
  run(0);
  for (unsigned t = started; t < threads; ++t) run(t);
  for (std::thread& helper : helpers) helper.join();
  for (const std::exception_ptr& e : thrown) {
    if (e) std::rethrow_exception(e);
  }
}

void QueryAhead(FileSystem& files, FileEntry* entries, uint32_t count, bool findData,
                unsigned threads) {
  if (!entries || count == 0) return;
  Work work{files, entries, count, findData};
  try {
    RunShares(threads, [&](unsigned) { Ask(work); });
  } catch (...) {
    // The queries throw nothing; what they did not ask, the expansion asks.
  }
}

void QueryListAhead(const Services& services, FileList& list, const char* pattern) {
  const uint32_t count = static_cast<uint32_t>(list.GetCount());
  const unsigned threads = QueryThreadsFor(count);
  if (threads < 2 || !pattern) return;
  SortSpec order;
  const int directive = ParseOrderingDirective(pattern, &order);
  const bool sortNeedsData =
      directive > 0 && (order.grouping != DirectoryGrouping::kNone || order.key == SortKey::kTime ||
                        order.key == SortKey::kSize);
  const bool findData = sortNeedsData || PatternUsesCode(pattern + directive, "st");
  QueryAhead(services.files, list.GetEntries(), count, findData, threads);
}

}  // namespace listcraft
