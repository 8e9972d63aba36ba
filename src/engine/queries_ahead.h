// The file-system queries of a large copy, asked ahead of its expansion by a few threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/file_entry.h"
#include "platform/file_system.h"
#include "platform/services.h"

namespace listcraft {

/// Lists shorter than this are left to the expansion, which asks as it goes: a right-click on a
/// few names starts no thread.
constexpr uint32_t kQueriesAheadFrom = 4096;
/// The most threads that ask at once, the caller's own included.
constexpr unsigned kMostQueryThreads = 8;

/// The threads that QueryAhead uses for `count` entries: 1 (no thread started) for a list
/// shorter than kQueriesAheadFrom or a process that may run on one processor only; else as many
/// as the processors it may use, at most kMostQueryThreads, and one for every 1024 entries.
unsigned QueryThreadsFor(uint32_t count);

/// Runs `share`(0) to `share`(threads - 1), each on a thread of its own, share 0 on the caller's
/// (threads 0 or 1: share 0 alone, on the caller's), and returns when all have ended. A thread
/// that cannot be started leaves its share to the caller, after its own. The first exception
/// that a share throws (by share number) is thrown again here once all have ended. The threads
/// are those of the caller's ShareThreads while one lives and is free, else started for the call.
void RunShares(unsigned threads, const std::function<void(unsigned)>& share);

/// Where share `t` of `threads` begins when `count` items are shared out in order: share t is
/// [ShareStart(count, t, threads), ShareStart(count, t + 1, threads)), the shares differing in
/// length by one at most.
inline size_t ShareStart(size_t count, unsigned t, unsigned threads) {
  return static_cast<size_t>(uint64_t{count} * t / threads);
}

/// Threads started once for the RunShares calls of the thread that makes it, while it lives: the
/// steps of one large copy (the queries, the sort's, the expansion) then share one start of
/// threads, which costs about as much as sorting the list. `threads` counts the caller's own
/// (0 or 1: none is started, and RunShares starts its own as before); fewer start when the system
/// refuses more. A RunShares call from a share, or for more threads than it has, starts its own.
/// Made and ended on one thread; it waits for its threads when it ends.
class ShareThreads {
 public:
  explicit ShareThreads(unsigned threads);
  ~ShareThreads();
  ShareThreads(const ShareThreads&) = delete;
  ShareThreads& operator=(const ShareThreads&) = delete;

  /// The threads it started, the caller's not counted.
  unsigned Started() const;

 private:
  struct State;
  State* state_;
  ShareThreads* outer_;
  friend void RunShares(unsigned, const std::function<void(unsigned)>&);
};

/// Asks `files` about every entry of `entries` that has nothing loaded or kept, from `threads`
/// threads at once (the caller's among them; 1: on the caller's thread alone): for the find data
/// when `findData` (kept as loaded and unused, FileEntry::TakeUnusedFindData), else for the
/// attributes (FileEntry::KeepAttributes). An entry whose query fails keeps nothing, so its
/// expansion asks again, in list order: the first failure of the copy is where one thread would
/// find it. A thread that cannot be started leaves its share to the others. `files` is asked from
/// several threads at once and must allow that. Nothing throws.
void QueryAhead(FileSystem& files, FileEntry* entries, uint32_t count, bool findData,
                unsigned threads);

/// QueryAhead for a copy of `list` with `pattern` (its ordering directive included, not yet
/// applied), with QueryThreadsFor its length, when that is more than 1: the find data when the
/// pattern writes a size or a time or sorts by one or groups directories, else the attributes.
/// Called before the sort, so that the sort too finds the find data it needs loaded.
void QueryListAhead(const Services& services, FileList& list, const char* pattern);

}  // namespace listcraft
