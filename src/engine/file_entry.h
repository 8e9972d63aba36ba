// One selected file or directory, and the selection as an array of them.
#pragma once

#include <cstdint>

#include "platform/drop_list.h"
#include "platform/file_system.h"
#include "platform/os_types.h"

namespace listcraft {

/// A name of the selection with its find data, loaded on first need. Plain bytes: no virtual
/// operations, owns nothing outside itself, may be copied or moved bytewise (the sort does). The
/// extension offset is relative to the entry's own path, so it survives a move.
///
/// Size and times of an entry whose find data was never loaded read as 0.
class FileEntry {
 public:
  FileEntry() { Reset(); }

  /// Empty state: not loaded, no cached extension, attributes kInvalidFileAttributes, empty
  /// path. Times and size are left as they are (0 for a new entry).
  void Reset();
  /// Reset, then copy `path` (null counts as empty), cut to kMaxPath - 1 characters.
  void SetPath(const char* path);

  /// Reads the find data once. True when it is (or was already) loaded; a failed query leaves
  /// every field as it was, so the next call queries again.
  bool LoadFindData(FileSystem& files);
  /// Attribute bits from the find data, or kInvalidFileAttributes while none could be loaded.
  uint32_t GetAttributes(FileSystem& files);
  /// The directory bit; false for an entry whose find data cannot be loaded.
  bool IsDirectory(FileSystem& files);
  FileTime GetLastWriteTime(FileSystem& files);
  uint64_t GetSize(FileSystem& files);

  /// The name as the selection gave it. Never touches the file system.
  const char* GetPath() const { return path; }
  /// The path's tail from its last '.' (anywhere in the path, not only in the last component),
  /// or the empty text at its end. Computed once per path.
  const char* GetExtension();

 private:
  // The record layout, in this order; the find data is meaningful only while `loaded`.
  uint32_t loaded;
  uint32_t extensionCached;
  uint32_t attributes;
  FileTime creationTime{};
  FileTime lastAccessTime{};
  FileTime lastWriteTime{};
  uint64_t size = 0;
  char path[kMaxPath];
  int32_t extensionOffset;
};

/// The selection in the order the drop list gives it. Owns one array of exactly GetCount()
/// entries. Building it never touches the file system.
class FileList {
 public:
  /// Reads every name of `drop`. No names, or no memory for the array, give an empty list. A
  /// name that the drop list fails to give although its index is below the count leaves that
  /// entry with an empty path (which no file system can find, so a copy over it fails).
  explicit FileList(DropList& drop);
  virtual ~FileList();
  FileList(const FileList&) = delete;
  FileList& operator=(const FileList&) = delete;

  /// The array, null when empty. The sort reorders it in place.
  FileEntry* GetEntries() { return entries; }
  int32_t GetCount() const { return count; }

 private:
  FileEntry* entries = nullptr;
  int32_t count = 0;
};

}  // namespace listcraft
