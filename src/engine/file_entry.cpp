#include "engine/file_entry.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "platform/unicode.h"

static_assert(std::is_trivially_destructible<listcraft::FileEntry>::value,
              "FileList frees its entries without running a destructor");

namespace listcraft {

void FileEntry::Reset() {
  loaded = 0;
  extensionCached = 0;
  attributes = kInvalidFileAttributes;
  path = "";
  length = 0;
  extensionOffset = 0;
}

void FileEntry::SetPath(const char* text) { SetPath(text, text ? std::strlen(text) : 0); }

void FileEntry::SetPath(const char* text, size_t n) {
  Reset();
  if (!text) return;
  if (n > UINT32_MAX) return;  // beyond any name; left empty, which no file system finds
  path = text;
  length = static_cast<uint32_t>(n);
}

bool FileEntry::LoadFindData(FileSystem& files) {
  if (HasFindData()) return true;
  if (!ReloadFindData(files)) return false;
  loaded = kLoadedUnused;
  return true;
}

bool FileEntry::ReloadFindData(FileSystem& files) {
  FindData data;
  if (!files.GetFindData(path, &data)) return false;
  attributes = data.attributes;
  creationTime = data.creationTime;
  lastAccessTime = data.lastAccessTime;
  lastWriteTime = data.lastWriteTime;
  size = data.size;
  loaded = kLoaded;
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
    extensionOffset = static_cast<int32_t>(dot ? dot - path : length);
    extensionCached = 1;
  }
  return path + extensionOffset;
}

FileList::FileList(DropList& drop) {
  uint32_t n = drop.GetCount();
  if (n == 0 || n > static_cast<uint32_t>(INT32_MAX)) return;
  if (static_cast<size_t>(n) > SIZE_MAX / sizeof(FileEntry)) return;  // (only a 32-bit size_t)
  // Raw room, each entry made in place once (FileEntry is trivially destructible).
  entries = static_cast<FileEntry*>(::operator new[](n * sizeof(FileEntry), std::nothrow));
  size_t length = 0;
  if (entries && drop.PeekName(0, &length)) {
    // The names stay where the drop list holds them: no copy, and no length taken twice. They
    // are asked for a run at a time, which a list that holds them one after the other walks.
    constexpr uint32_t kRun = 256;
    const char* names[kRun];
    size_t lengths[kRun];
    for (uint32_t first = 0; first < n; first += kRun) {
      const uint32_t run = n - first < kRun ? n - first : kRun;
      if (drop.PeekNames(first, run, names, lengths)) {
        for (uint32_t k = 0; k < run; ++k) {
          new (&entries[first + k]) FileEntry(names[k], lengths[k]);
        }
        continue;
      }
      for (uint32_t k = 0; k < run; ++k) {
        const char* name = drop.PeekName(first + k, &length);
        new (&entries[first + k]) FileEntry(name ? name : "", name ? length : 0);
      }
    }
    count = static_cast<int32_t>(n);
    peeked = &drop;
    return;
  }
  if (entries) {
    for (uint32_t i = 0; i < n; ++i) new (&entries[i]) FileEntry();
  }
  size_t* offsets = new (std::nothrow) size_t[n];
  // One more byte than a name may have, so that a longer one stays too long once cut.
  char* name = static_cast<char*>(std::malloc(kMaxNameBytes + 2));
  size_t used = 0, room = 0;
  bool ok = entries && offsets && name;
  for (uint32_t i = 0; ok && i < n; ++i) {
    if (!drop.GetName(i, name, kMaxNameBytes + 2)) name[0] = '\0';
    size_t bytes = std::strlen(name) + 1;
    if (used + bytes > room) {
      size_t grown = room ? room * 2 : static_cast<size_t>(n) * 64;
      while (grown < used + bytes) grown *= 2;
      char* larger = static_cast<char*>(std::realloc(names, grown));
      if (!larger) {
        ok = false;
        break;
      }
      names = larger;
      room = grown;
    }
    std::memcpy(names + used, name, bytes);
    offsets[i] = used;
    used += bytes;
  }
  // The block no longer moves: the entries may point into it.
  if (ok) {
    count = static_cast<int32_t>(n);
    for (uint32_t i = 0; i < n; ++i) entries[i].SetPath(names + offsets[i]);
  } else {
    ::operator delete[](entries);
    entries = nullptr;
    std::free(names);
    names = nullptr;
  }
  std::free(name);
  delete[] offsets;
}

uint32_t FileList::IndexOf(const FileEntry& entry) const {
  if (peeked) {
    // The entry points at the drop list's own copy of its name.
    size_t length = 0;
    for (int32_t i = 0; i < count; ++i) {
      if (peeked->PeekName(static_cast<uint32_t>(i), &length) == entry.GetPath()) {
        return static_cast<uint32_t>(i);
      }
    }
    return 0;
  }
  uint32_t index = 0;
  for (const char* p = names; p && p < entry.GetPath(); p += std::strlen(p) + 1) ++index;
  return index;
}

FileList::~FileList() {
  ::operator delete[](entries);
  std::free(names);
}

}  // namespace listcraft
