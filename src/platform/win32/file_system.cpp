// The Windows file system: UTF-8 paths through the wide calls.
#include <windows.h>

#include <cstring>

#include "platform/host.h"
#include "platform/file_system.h"
#include "platform/text.h"
#include "platform/win32/error_text.h"
#include "platform/win32/scoped_win32.h"
#include "platform/win32/wide_text.h"

namespace listcraft {
namespace {

FileTime FromNative(const ::FILETIME& t) { return FileTime{t.dwLowDateTime, t.dwHighDateTime}; }

template <typename FindDataT>
void FillFindData(const FindDataT& data, FindData* out) {
  out->attributes = data.dwFileAttributes;
  out->creationTime = FromNative(data.ftCreationTime);
  out->lastAccessTime = FromNative(data.ftLastAccessTime);
  out->lastWriteTime = FromNative(data.ftLastWriteTime);
  out->size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Whether `path` may have find data as FindFirstFile gives them: not a drive ("C:") or a share
// ("\\server\share") alone, also behind "\\?\" or "\\?\UNC\", not ending in a separator, and
// without a wildcard.
bool HasFindData(const char* path) {
  size_t length = std::strlen(path);
  if (length == 0 || IsPathSeparator(PathStyle::kWindows, path[length - 1])) return false;
  const char* rest = path;
  bool share = false;
  if (std::strncmp(rest, "\\\\?\\UNC\\", 8) == 0) {
    rest += 8;
    share = true;
  } else if (std::strncmp(rest, "\\\\?\\", 4) == 0) {
    rest += 4;
  } else if (IsPathSeparator(PathStyle::kWindows, rest[0]) &&
             IsPathSeparator(PathStyle::kWindows, rest[1])) {
    rest += 2;
    share = true;
  }
  if (std::strpbrk(rest, "*?")) return false;
  if (!share) return !(rest[0] != '\0' && rest[1] == ':' && rest[2] == '\0');
  // A share is "server\share": find data only for what lies below it.
  const char* slash = std::strpbrk(rest, "\\/");
  return slash && std::strpbrk(slash + 1, "\\/") != nullptr;
}

// The error of the calling thread's last failed creation (FileSystem::LastFailure): kept apart,
// since any later call may change the thread's last error.
thread_local DWORD lastFailure = ERROR_SUCCESS;

FsResult Created(BOOL done, DWORD existsError) {
  if (done) return FsResult::kDone;
  const DWORD error = GetLastError();
  if (error == existsError) return FsResult::kExists;
  lastFailure = error;
  return FsResult::kFailed;
}

// The system's message for lastFailure.
std::string DescribeLastFailure() {
  return lastFailure == ERROR_SUCCESS ? std::string() : ErrorText(lastFailure);
}

// A path that finds no memory for its wide form names nothing: every call fails.
class Win32FileSystem : public FileSystem {
 public:
  uint32_t GetAttributes(const char* path) override {
    WideText wide(path);
    return wide.ok() ? GetFileAttributesW(wide.get()) : kInvalidFileAttributes;
  }

  // One question about the one name: FindFirstFileW reads the name's folder (Wine reads all of
  // it, a cost per name that grows with the folder, some fifty times the attribute call's in a
  // folder of 100 000 files), where GetFileAttributesExW asks for the name alone. What the
  // search has no find data for is refused alike: a root, a path ending in a separator, and a
  // name with a wildcard, which the search would have taken for a pattern.
  bool GetFindData(const char* path, FindData* out) override {
    if (!HasFindData(path)) return false;
    WideText wide(path);
    if (!wide.ok()) return false;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(wide.get(), GetFileExInfoStandard, &data)) return false;
    FillFindData(data, out);
    return true;
  }

  bool SetAttributes(const char* path, uint32_t attributes) override {
    WideText wide(path);
    return wide.ok() && SetFileAttributesW(wide.get(), attributes) != FALSE;
  }

  FsResult MakeDirectory(const char* path) override {
    WideText wide(path);
    if (!wide.ok()) return FsResult::kFailed;
    return Created(CreateDirectoryW(wide.get(), nullptr), ERROR_ALREADY_EXISTS);
  }

  FsResult CreateEmptyFile(const char* path) override {
    WideText wide(path);
    if (!wide.ok()) return FsResult::kFailed;
    ScopedHandle file(CreateFileW(wide.get(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return Created(FALSE, ERROR_FILE_EXISTS);
    return FsResult::kDone;
  }

  FsResult CopyNewFile(const char* from, const char* to) override {
    WideText source(from), target(to);
    if (!source.ok() || !target.ok()) return FsResult::kFailed;
    return Created(CopyFileW(source.get(), target.get(), TRUE), ERROR_FILE_EXISTS);
  }

  bool RemoveFile(const char* path) override {
    WideText wide(path);
    return wide.ok() && DeleteFileW(wide.get()) != FALSE;
  }

  std::string LastFailure() override { return DescribeLastFailure(); }
};

}  // namespace

FileSystem& HostFileSystem() {
  static Win32FileSystem instance;
  return instance;
}

}  // namespace listcraft
