#include "engine/queries_ahead.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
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

// The ShareThreads of this thread, the last made; null when none lives.
thread_local ShareThreads* currentThreads = nullptr;

struct Work {
  FileSystem& files;
  FileEntry* entries;
  uint32_t count;
  bool findData;
  std::atomic<uint32_t> next{0};
};

void Ask(Work& work) {
  // The work's fields in locals: a query is a call the compiler cannot see into, after which
  // it would read them again for every entry.
  FileSystem& files = work.files;
  FileEntry* const entries = work.entries;
  const uint32_t count = work.count;
  const bool findData = work.findData;
  for (;;) {
    uint32_t first = work.next.fetch_add(kShare, std::memory_order_relaxed);
    if (first >= count) return;
    uint32_t end = count - first < kShare ? count : first + kShare;
    for (uint32_t i = first; i < end; ++i) {
      FileEntry& entry = entries[i];
      if (entry.HasFindData()) continue;  // loaded before: nothing to ask
      if (findData) {
        entry.LoadFindData(files);
      } else {
        uint32_t bits = files.GetAttributes(entry.GetPath());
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

// What the threads of a ShareThreads wait on: a job, handed to all of them at once (each runs
// the share of its number, when there is one), and the count of those not yet done with it.
struct ShareThreads::State {
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable done;
  const std::function<void(unsigned)>* job = nullptr;
  unsigned jobThreads = 0;
  uint64_t generation = 0;
  unsigned pending = 0;
  bool stop = false;
  bool busy = false;  // a RunShares call is using the threads
  std::vector<std::thread> threads;

  void Serve(unsigned number) {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      wake.wait(lock, [&] { return stop || generation != seen; });
      if (stop) return;
      seen = generation;
      const std::function<void(unsigned)>* run = job;
      const bool mine = number < jobThreads;
      lock.unlock();
      if (mine) (*run)(number);  // catches what the share throws
      lock.lock();
      if (--pending == 0) done.notify_one();
    }
  }

  // Runs `run`(0 .. threads - 1), which throws nothing, on these threads and the caller's;
  // `threads` is at most one more than were started.
  void Run(unsigned threads, const std::function<void(unsigned)>& run) {
    const unsigned started = static_cast<unsigned>(this->threads.size());
    {
      std::lock_guard<std::mutex> lock(mutex);
      job = &run;
      jobThreads = threads;
      pending = started;
      ++generation;
    }
    wake.notify_all();
    run(0);
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [&] { return pending == 0; });
    job = nullptr;
  }
};

ShareThreads::ShareThreads(unsigned threads) : state_(nullptr), outer_(currentThreads) {
  if (threads < 2) return;
  state_ = new (std::nothrow) State;
  if (!state_) return;
  try {
    state_->threads.reserve(threads - 1);
    for (unsigned number = 1; number < threads; ++number) {
      state_->threads.emplace_back([this, number] { state_->Serve(number); });
    }
  } catch (const std::system_error&) {
    // No more threads: those started serve, and a share beyond them runs on the caller's.
  } catch (const std::bad_alloc&) {
  }
  currentThreads = this;
}

ShareThreads::~ShareThreads() {
  if (!state_) return;
  currentThreads = outer_;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->stop = true;
  }
  state_->wake.notify_all();
  for (std::thread& thread : state_->threads) thread.join();
  delete state_;
}

unsigned ShareThreads::Started() const {
  return state_ ? static_cast<unsigned>(state_->threads.size()) : 0;
}

void RunShares(unsigned threads, const std::function<void(unsigned)>& share) {
  if (threads < 2) {
    share(0);
    return;
  }
  std::vector<std::exception_ptr> thrown(threads);
  const std::function<void(unsigned)> run = [&](unsigned t) {
    try {
      share(t);
    } catch (...) {
      thrown[t] = std::current_exception();
    }
  };
  ShareThreads* pool = currentThreads;
  if (pool && pool->state_ && !pool->state_->busy && pool->Started() + 1 >= threads) {
    pool->state_->busy = true;
    pool->state_->Run(threads, run);
    pool->state_->busy = false;
  } else {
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
  }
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
