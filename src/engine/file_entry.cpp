#include "engine/file_entry.h"

#include <cstring>
#include <new>

#include "platform/text.h"

namespace listcraft {

void FileEntry::Reset() {
  loaded = 0;
  extensionCached = 0;
  attributes = kInvalidFileAttributes;
  path[0] = '\0';
  extensionOffset = 0;
}

void FileEntry::SetPath(const char* text) {
  Reset();
  CopyBounded(path, sizeof path, text);
}

bool FileEntry::LoadFindData(FileSystem& files) {
  if (loaded) return true;
  FindData data;
  if (!files.GetFindData(path, &data)) return false;
  attributes = data.attributes;
  creationTime = data.creationTime;
  lastAccessTime = data.lastAccessTime;
  lastWriteTime = data.lastWriteTime;
  size = data.size;
  loaded = 1;
  return true;
}

uint32_t FileEntry::GetAttributes(FileSystem& files) {
  LoadFindData(files);
  return attributes;
}

bool FileEntry::IsDirectory(FileSystem& files) {
  uint32_t bits = GetAttributes(files);
  return bits != kInvalidFileAttributes && (bits & kFileAttributeDirectory) != 0;
}

FileTime FileEntry::GetLastWriteTime(FileSystem& files) {
  LoadFindData(files);
  return lastWriteTime;
}

uint64_t FileEntry::GetSize(FileSystem& files) {
  LoadFindData(files);
  return size;
}

const char* FileEntry::GetExtension() {
  if (!extensionCached) {
    const char* dot = std::strrchr(path, '.');
    extensionOffset = static_cast<int32_t>(dot ? dot - path : std::strlen(path));
    extensionCached = 1;
  }
  return path + extensionOffset;
}

FileList::FileList(DropList& drop) {
  uint32_t n = drop.GetCount();
  if (n == 0 || n > static_cast<uint32_t>(INT32_MAX)) return;
  entries = new (std::nothrow) FileEntry[n];
  if (!entries) return;
  count = static_cast<int32_t>(n);
  char name[kMaxPath];
  for (uint32_t i = 0; i < n; ++i) {
    if (!drop.GetName(i, name, sizeof name)) name[0] = '\0';
    entries[i].SetPath(name);
  }
}

FileList::~FileList() { delete[] entries; }

}  // namespace listcraft
