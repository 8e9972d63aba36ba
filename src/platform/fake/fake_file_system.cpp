#include "platform/fake/fake_file_system.h"

namespace listcraft {
namespace {

FileTime Ticks(uint64_t t) {
  return FileTime{static_cast<uint32_t>(t), static_cast<uint32_t>(t >> 32)};
}

}  // namespace

FakeFileSystem::Node& FakeFileSystem::AddFile(const std::string& path, uint64_t size,
                                              uint64_t lastWrite) {
  Node& node = nodes_[path];
  node = Node{};
  node.data.attributes = kFileAttributeNormal;
  node.data.size = size;
  node.data.lastWriteTime = Ticks(lastWrite);
  return node;
}

FakeFileSystem::Node& FakeFileSystem::AddDirectory(const std::string& path, uint64_t lastWrite) {
  Node& node = nodes_[path];
  node = Node{};
  node.data.attributes = kFileAttributeDirectory;
  node.data.lastWriteTime = Ticks(lastWrite);
  return node;
}

void FakeFileSystem::AddRootDirectory(const std::string& path) {
  AddDirectory(path).hasFindData = false;
}

const FakeFileSystem::Node* FakeFileSystem::Find(const std::string& path) const {
  auto it = nodes_.find(path);
  return it == nodes_.end() ? nullptr : &it->second;
}

uint32_t FakeFileSystem::GetAttributes(const char* path) {
  ++attributeQueries;
  const Node* node = Failing(path) ? nullptr : Find(path);
  return node ? node->data.attributes : kInvalidFileAttributes;
}

bool FakeFileSystem::GetFindData(const char* path, FindData* out) {
  ++findDataQueries;
  const Node* node = Failing(path) ? nullptr : Find(path);
  if (!node || !node->hasFindData) return false;
  *out = node->data;
  return true;
}

bool FakeFileSystem::SetAttributes(const char* path, uint32_t attributes) {
  auto it = nodes_.find(path);
  if (Failing(path) || it == nodes_.end()) return false;
  it->second.data.attributes = attributes;
  return true;
}

FsResult FakeFileSystem::MakeDirectory(const char* path) {
  madeDirectories.push_back(path);
  if (Failing(path)) return FsResult::kFailed;
  if (Exists(path)) return FsResult::kExists;
  AddDirectory(path);
  return FsResult::kDone;
}

FsResult FakeFileSystem::CreateEmptyFile(const char* path) {
  if (Failing(path)) return FsResult::kFailed;
  if (Exists(path)) return FsResult::kExists;
  AddFile(path);
  return FsResult::kDone;
}

FsResult FakeFileSystem::CopyNewFile(const char* from, const char* to) {
  const Node* source = Failing(from) ? nullptr : Find(from);
  if (!source || Failing(to)) return FsResult::kFailed;
  if (Exists(to)) return FsResult::kExists;
  Node copy = *source;
  nodes_[to] = copy;
  return FsResult::kDone;
}

bool FakeFileSystem::RemoveFile(const char* path) {
  if (Failing(path)) return false;
  // As the platform's: a read-only file is not deleted.
  auto it = nodes_.find(path);
  if (it == nodes_.end() || (it->second.data.attributes & kFileAttributeReadOnly) != 0)
    return false;
  nodes_.erase(it);
  return true;
}

}  // namespace listcraft
