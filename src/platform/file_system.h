// What the system may ask of the file system, and nothing more.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os_types.h"

namespace listcraft {

/// The parts of a file's find data that the engine reads.
struct FindData {
  uint32_t attributes;
  FileTime creationTime;
  FileTime lastAccessTime;
  FileTime lastWriteTime;
  uint64_t size;
};

/// Outcome of a creation that may find its target already there.
enum class FsResult { kDone, kExists, kFailed };

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// Attribute bits of the file or directory at `path`, or kInvalidFileAttributes when it
  /// cannot be found or read. On POSIX: directory 0x10, read-only 0x01 when not writable, else
  /// normal 0x80.
  virtual uint32_t GetAttributes(const char* path) = 0;

  /// Fills `out` and returns true when the find data of `path` can be read. As on Windows, a
  /// drive root or a path that ends in a separator has no find data although it has attributes.
  virtual bool GetFindData(const char* path, FindData* out) = 0;

  /// Sets the attribute bits of `path` (only read-only has a meaning on POSIX).
  virtual bool SetAttributes(const char* path, uint32_t attributes) = 0;

  /// Creates one directory (no parents). kExists when something of that name is there already.
  virtual FsResult MakeDirectory(const char* path) = 0;

  /// Creates an empty file; kExists, and nothing touched, when the file exists already.
  virtual FsResult CreateEmptyFile(const char* path) = 0;

  /// Copies `from` to `to` unless `to` exists (kExists then, `to` untouched).
  virtual FsResult CopyNewFile(const char* from, const char* to) = 0;

  /// Deletes a file. False when it could not be deleted (a missing file included).
  virtual bool RemoveFile(const char* path) = 0;

  /// Why the calling thread's last MakeDirectory, CreateEmptyFile or CopyNewFile that answered
  /// kFailed failed, in words, naming the file where that helps ("cannot read FROM: Permission
  /// denied"); empty when it is not known. Meant to be read at once after the failure.
  virtual std::string LastFailure() { return std::string(); }
};

}  // namespace listcraft
