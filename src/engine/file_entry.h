// One selected file or directory, and the selection as an array of them.
#pragma once

#include <cstdint>

#include "platform/drop_list.h"
#include "platform/file_system.h"
#include "platform/os_types.h"
#include "platform/path_style.h"

namespace listcraft {

/// A name of the selection with its find data, loaded on first need. Plain bytes: no virtual
/// operations and nothing owned, so it may be copied or moved bytewise (the sort does). The name
/// is a text the entry points at, which must outlive it (a FileList keeps the names of all its
/// entries in one block of its own); the extension offset is relative to that text.
///
/// Size and times of an entry whose find data was never loaded read as 0.
class FileEntry {
 public:
  FileEntry() { Reset(); }
  /// A new entry for `text` (not null; its NUL after its `n` bytes), as SetPath(text, n) leaves
  /// one.
  FileEntry(const char* text, size_t n)
      : loaded(0),
        extensionCached(0),
        attributes(kInvalidFileAttributes),
        path(n <= UINT32_MAX ? text : ""),
        length(n <= UINT32_MAX ? static_cast<uint32_t>(n) : 0),
        extensionOffset(0) {}

  /// Empty state: not loaded, no cached extension, attributes kInvalidFileAttributes, empty
  /// path. Times and size are left as they are (0 for a new entry).
  void Reset();
  /// Reset, then take the NUL-terminated `path` whole (null counts as empty). The entry keeps a
  /// pointer to it.
  void SetPath(const char* path);
  /// The same for a `path` of `length` bytes (its NUL after them).
  void SetPath(const char* path, size_t length);

  /// Reads the find data once. True when it is (or was already) loaded; a failed query leaves
  /// every field as it was, so the next call queries again.
  bool LoadFindData(FileSystem& files);
  /// Reads the find data afresh, whether loaded or not; a failed query leaves every field as it
  /// was. The data it reads count as used (TakeUnusedFindData).
  bool ReloadFindData(FileSystem& files);
  /// True, once, when the find data were loaded by LoadFindData (by a sort, say) and nothing
  /// has taken them since: an expansion then writes them without asking the file system again.
  bool TakeUnusedFindData() {
    bool unused = loaded == kLoadedUnused;
    if (unused) loaded = kLoaded;
    return unused;
  }
  /// Whether find data are loaded.
  bool HasFindData() const { return loaded == kLoaded || loaded == kLoadedUnused; }
  /// Keeps `bits`, the attributes just read by the caller, for the one expansion that follows
  /// (TakeUnusedAttributes), on an entry without find data; no change to one that has them.
  void KeepAttributes(uint32_t bits) {
    if (HasFindData()) return;
    attributes = bits;
    loaded = kAttributesUnused;
  }
  /// True, once, with the attributes in `*bits`, when KeepAttributes kept them and nothing has
  /// taken them since; the entry is then as before.
  bool TakeUnusedAttributes(uint32_t* bits) {
    if (loaded != kAttributesUnused) return false;
    *bits = attributes;
    attributes = kInvalidFileAttributes;
    loaded = 0;
    return true;
  }
  /// Attribute bits from the find data, or kInvalidFileAttributes while none could be loaded.
  uint32_t GetAttributes(FileSystem& files);
  /// The directory bit; false for an entry whose find data cannot be loaded.
  bool IsDirectory(FileSystem& files);
  FileTime GetLastWriteTime(FileSystem& files);
  uint64_t GetSize(FileSystem& files);

  /// The name as the selection gave it. Never touches the file system.
  const char* GetPath() const { return path; }
  /// Its length in bytes.
  size_t GetPathLength() const { return length; }
  /// The path's tail from its last '.' (anywhere in the path, not only in the last component),
  /// or the empty text at its end. Computed once per path.
  const char* GetExtension();

 private:
  // The record layout, in this order; the find data is meaningful only while HasFindData(), the
  // attributes also while kept (kAttributesUnused).
  static constexpr uint32_t kLoaded = 1;
  static constexpr uint32_t kLoadedUnused = 2;      // loaded, and no expansion has written them yet
  static constexpr uint32_t kAttributesUnused = 3;  // no find data; attributes kept, not taken
  uint32_t loaded;
  uint32_t extensionCached;
  uint32_t attributes;
  FileTime creationTime{};
  FileTime lastAccessTime{};
  FileTime lastWriteTime{};
  uint64_t size = 0;
  const char* path;
  uint32_t length;
  int32_t extensionOffset;
};

/// The selection in the order the drop list gives it. Owns one array of exactly GetCount()
/// entries and one block with all their names. Building it never touches the file system.
class FileList {
 public:
  /// Reads every name of `drop`, each up to kMaxNameBytes bytes (a longer one is cut there, and
  /// so beyond every platform's limit); a drop list that holds its names in place (PeekName)
  /// is pointed at instead, its names whole, and no block of names is made. No names, or no memory
  /// for the array or the names, give an empty list. A name that the drop list fails to give
  /// although its index is below the count leaves that entry with an empty path (which no file
  /// system can find, so a copy over it fails).
  explicit FileList(DropList& drop);
  virtual ~FileList();
  FileList(const FileList&) = delete;
  FileList& operator=(const FileList&) = delete;

  /// The array, null when empty. The sort reorders it in place.
  FileEntry* GetEntries() { return entries; }
  int32_t GetCount() const { return count; }
  /// The index in the drop list of the name of `entry`, an entry of this list, wherever the sort
  /// moved it. Walks the names: meant for a failure, not for every entry.
  uint32_t IndexOf(const FileEntry& entry) const;

 private:
  FileEntry* entries = nullptr;
  int32_t count = 0;
  char* names = nullptr;       // every entry's path, NUL-terminated, one after the other; or null
                               // when the entries point into the drop list
  DropList* peeked = nullptr;  // the drop list the entries point into, else null
};

}  // namespace listcraft
