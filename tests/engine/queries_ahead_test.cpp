// The queries of a large copy asked ahead from several threads: each name asked once, and the
// copy's text and failure those of one thread.
#include "engine/queries_ahead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/copy.h"
#include "engine/ordering.h"
#include "engine/pattern.h"
#include "platform/drop_list.h"
#include "platform/fake/fake_services.h"
#include "platform/processors.h"

namespace listcraft {
namespace {

// Files "/d/f<i>" for i below a count, each of size i % 97 and written at time i, that may be
// asked from many threads at once: every query of each is counted, with the threads that asked.
// (The fake file system's own counters are for one thread; its other calls are not used here.)
class CountingFiles : public FakeFileSystem {
 public:
  explicit CountingFiles(size_t count) : asked_(new std::atomic<int>[count]), count_(count) {
    Reset();
  }
  static std::string PathOf(size_t i) { return "/d/f" + std::to_string(i); }
  void MakeMissing(size_t i) { missing_.insert(i); }
  void Reset() {
    for (size_t i = 0; i < count_; ++i) asked_[i] = 0;
    threads_.clear();
  }
  int Asked(size_t i) const { return asked_[i]; }
  size_t Threads() {
    std::lock_guard<std::mutex> lock(mutex_);
    return threads_.size();
  }

  uint32_t GetAttributes(const char* path) override {
    size_t i;
    return Ask(path, &i) ? kFileAttributeNormal : kInvalidFileAttributes;
  }
  bool GetFindData(const char* path, FindData* out) override {
    size_t i;
    if (!Ask(path, &i)) return false;
    *out = FindData{kFileAttributeNormal, {}, {}, {static_cast<uint32_t>(i), 0}, i % 97};
    return true;
  }

 private:
  bool Ask(const char* path, size_t* i) {
    if (std::strncmp(path, "/d/f", 4) != 0) return false;
    *i = std::strtoul(path + 4, nullptr, 10);
    if (*i >= count_) return false;
    ++asked_[*i];
    {
      std::lock_guard<std::mutex> lock(mutex_);
      threads_.insert(std::this_thread::get_id());
    }
    return missing_.count(*i) == 0;
  }
  std::unique_ptr<std::atomic<int>[]> asked_;
  size_t count_;
  std::set<size_t> missing_;  // set before any query
  std::mutex mutex_;
  std::set<std::thread::id> threads_;
};

std::vector<std::string> Names(size_t count) {
  std::vector<std::string> names;
  // Scrambled, so that a sort moves them.
  for (size_t i = 0; i < count; ++i) names.push_back(CountingFiles::PathOf((i * 7919) % count));
  return names;
}

// The text of `pattern` over `names` made one entry at a time on this thread, nothing asked
// ahead: what a copy on one thread writes. Empty when an entry fails, with its index in `failed`.
std::string OneThreadText(const Services& services, const std::vector<std::string>& names,
                          const char* pattern, size_t* failed) {
  VectorDropList drop(names);
  FileList list(drop);
  ApplyOrderingDirective(services, list, &pattern);
  std::string text;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    char out[1024];
    size_t length = sizeof out;
    if (!ExpandPattern(services, pattern, list.GetEntries()[i], out, &length, nullptr)) {
      *failed = static_cast<size_t>(i);
      return std::string();
    }
    text.append(out, length);
  }
  return text;
}

// Under a ShareThreads, RunShares runs every share once, on the threads it started, the same
// ones from call to call; fewer shares leave some of them idle; a call for more shares than it
// has threads, or from inside a share, starts threads of its own; what a share throws is thrown
// again, and the threads serve the next call.
TEST(ShareThreads, RunSharesRunsEveryShareOnceOnTheSameThreads) {
  const ShareThreads pool(4);
  ASSERT_EQ(pool.Started(), 3u);
  std::mutex mutex;
  auto runAll = [&](unsigned threads, std::set<std::thread::id>* ids) {
    std::vector<std::atomic<int>> runs(threads);
    RunShares(threads, [&](unsigned t) {
      ++runs[t];
      std::lock_guard<std::mutex> lock(mutex);
      ids->insert(std::this_thread::get_id());
    });
    for (unsigned t = 0; t < threads; ++t) EXPECT_EQ(runs[t], 1) << t << " of " << threads;
  };
  std::set<std::thread::id> first, second, fewer, more;
  runAll(4, &first);
  runAll(4, &second);
  EXPECT_EQ(first.size(), 4u);
  EXPECT_EQ(first, second);
  runAll(2, &fewer);
  EXPECT_EQ(fewer.size(), 2u);
  for (const std::thread::id& id : fewer) EXPECT_EQ(first.count(id), 1u);
  runAll(6, &more);
  EXPECT_EQ(more.size(), 6u);

  std::atomic<int> inner{0};
  RunShares(4, [&](unsigned t) {
    if (t == 0) RunShares(3, [&](unsigned) { ++inner; });
  });
  EXPECT_EQ(inner, 3);

  EXPECT_THROW(RunShares(4,
                         [](unsigned t) {
                           if (t == 2) throw std::runtime_error("share 2");
                         }),
               std::runtime_error);
  std::set<std::thread::id> after;
  runAll(4, &after);
  EXPECT_EQ(after, first);
}

TEST(QueryAhead, EveryNameAskedOnceWhateverTheThreads) {
  const size_t n = 20000;
  CountingFiles files(n);
  files.MakeMissing(12345);
  FakeServices fake(PathStyle::kPosix);
  const Services services{files,        fake.text, fake.clipboard,   fake.profile,
                          fake.folders, nullptr,   PathStyle::kPosix};
  const std::vector<std::string> names = Names(n);
  for (bool findData : {false, true}) {
    for (unsigned threads : {1u, 2u, 8u}) {
      SCOPED_TRACE(std::to_string(threads) + (findData ? " threads, find data" : " threads"));
      files.Reset();
      VectorDropList drop(names);
      FileList list(drop);
      QueryAhead(files, list.GetEntries(), n, findData, threads);
      for (size_t i = 0; i < n; i += 101) ASSERT_EQ(files.Asked(i), 1) << i;
      EXPECT_EQ(files.Asked(12345), 1);
      // The expansions take what was asked: no name is asked again but the missing one, which
      // fails where it stands.
      const char* pattern = findData ? "%s %f\\n" : "%f\\n";
      for (int32_t k = 0; k < list.GetCount(); ++k) {
        FileEntry& entry = list.GetEntries()[k];
        const size_t i = std::strtoul(entry.GetPath() + 4, nullptr, 10);
        char out[512];
        size_t length = sizeof out;
        const bool ok = ExpandPattern(services, pattern, entry, out, &length, nullptr);
        ASSERT_EQ(ok, i != 12345) << entry.GetPath();
        if (!ok) continue;
        const std::string expected =
            (findData ? std::to_string(i % 97) + " " : std::string()) + entry.GetPath() + "\n";
        ASSERT_EQ(std::string(out, length), expected);
      }
      for (size_t i = 0; i < n; i += 101) ASSERT_EQ(files.Asked(i), 1) << i;
      // Asked again by its expansion: for the find data, then for the attributes that a path
      // without find data (a drive root) may still have.
      EXPECT_EQ(files.Asked(12345), findData ? 3 : 2);
    }
  }
}

// A copy of a large list (the road of several threads where the machine has the processors)
// writes the bytes of one thread for every pattern, asks each name once, and fails, text
// untouched, where one thread fails: at the missing name in the middle.
TEST(QueryListAhead, ALargeCopyWritesAndFailsAsOneThread) {
  const size_t n = 100000;
  CountingFiles files(n);
  FakeServices fake(PathStyle::kPosix);
  const Services services{files,        fake.text, fake.clipboard,   fake.profile,
                          fake.folders, nullptr,   PathStyle::kPosix};
  const std::vector<std::string> names = Names(n);
  if (UsableProcessors() > 1) {
    EXPECT_GT(QueryThreadsFor(static_cast<uint32_t>(n)), 1u) << "a large list goes to threads";
  } else {
    EXPECT_EQ(QueryThreadsFor(static_cast<uint32_t>(n)), 1u) << "one processor, one thread";
  }
  EXPECT_EQ(QueryThreadsFor(kQueriesAheadFrom - 1), 1u) << "a short list stays on one";
  for (const char* pattern :
       {"%f\\n", "%n%e\\n", "%s %f\\n", "%s%f\\n", "%Ss%n%e\\t%s\\n", "%sd%f\\n", "%St%f\\n"}) {
    SCOPED_TRACE(pattern);
    files.Reset();
    size_t failed = 0;
    const std::string expected = OneThreadText(services, names, pattern, &failed);
    ASSERT_FALSE(expected.empty());
    files.Reset();
    VectorDropList drop(names);
    GrowingText text;
    ASSERT_TRUE(AppendFileNames(services, drop, pattern, &text));
    EXPECT_TRUE(std::string(text.data(), text.size()) == expected) << "the texts differ";
    for (size_t i = 0; i < n; i += 7) ASSERT_EQ(files.Asked(i), 1) << i;
    if (UsableProcessors() > 1) {
      EXPECT_GT(files.Threads(), 1u);
    }
  }
  files.MakeMissing(n / 2);
  for (const char* pattern : {"%f\\n", "%s %f\\n", "%s%f\\n"}) {
    SCOPED_TRACE(pattern);
    size_t failed = n;
    EXPECT_TRUE(OneThreadText(services, names, pattern, &failed).empty());
    ASSERT_LT(failed, n);
    VectorDropList drop(names);
    GrowingText text;
    ASSERT_TRUE(text.Reserve(5));
    std::memcpy(text.End(), "kept", 4);
    text.Commit(4);
    EXPECT_FALSE(AppendFileNames(services, drop, pattern, &text));
    EXPECT_STREQ(text.data(), "kept");
  }
}

}  // namespace
}  // namespace listcraft
