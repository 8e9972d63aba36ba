// An in-memory file system for tests: paths are matched exactly as written, every query is
// counted, and any path can be made to fail.
#pragma once

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace listcraft {

class FakeFileSystem : public FileSystem {
 public:
  struct Node {
    FindData data{};
    bool hasFindData = true;  // false: attributes readable, find data not (a drive root)
    std::string content;
  };

  /// Adds a file of `size` bytes with the given last-write time (ticks since 1601).
  Node& AddFile(const std::string& path, uint64_t size = 0, uint64_t lastWrite = 0);
  /// Adds a directory; find data reports size 0.
  Node& AddDirectory(const std::string& path, uint64_t lastWrite = 0);
  /// Adds a path whose attributes can be read but whose find data cannot (like "C:\").
  void AddRootDirectory(const std::string& path);
  void Remove(const std::string& path) { nodes_.erase(path); }
  bool Exists(const std::string& path) const { return nodes_.count(path) != 0; }
  const Node* Find(const std::string& path) const;
  /// Every call on `path` fails from now on (kFailed, false, kInvalidFileAttributes).
  void FailPath(const std::string& path) { failing_.insert(path); }

  // Counted atomically: a large copy or sort asks from several threads at once.
  std::atomic<int> attributeQueries{0};
  std::atomic<int> findDataQueries{0};
  /// Paths passed to MakeDirectory, in call order.
  std::vector<std::string> madeDirectories;

  uint32_t GetAttributes(const char* path) override;
  bool GetFindData(const char* path, FindData* out) override;
  bool SetAttributes(const char* path, uint32_t attributes) override;
  FsResult MakeDirectory(const char* path) override;
  FsResult CreateEmptyFile(const char* path) override;
  FsResult CopyNewFile(const char* from, const char* to) override;
  bool RemoveFile(const char* path) override;

 private:
  bool Failing(const char* path) const { return failing_.count(path) != 0; }
  std::map<std::string, Node> nodes_;
  std::set<std::string> failing_;
};

}  // namespace listcraft
