// The Windows file system through the ANSI calls.
#include <windows.h>

#include "platform/host.h"
#include "platform/file_system.h"
#include "platform/win32/scoped_win32.h"

namespace listcraft {
namespace {

FileTime FromNative(const ::FILETIME& t) { return FileTime{t.dwLowDateTime, t.dwHighDateTime}; }

class Win32FileSystem : public FileSystem {
 public:
  uint32_t GetAttributes(const char* path) override { return GetFileAttributesA(path); }

  bool GetFindData(const char* path, FindData* out) override {
    WIN32_FIND_DATAA data;
    if (!ScopedFindHandle(FindFirstFileA(path, &data))) return false;
    out->attributes = data.dwFileAttributes;
    out->creationTime = FromNative(data.ftCreationTime);
    out->lastAccessTime = FromNative(data.ftLastAccessTime);
    out->lastWriteTime = FromNative(data.ftLastWriteTime);
    out->size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
  }

  bool SetAttributes(const char* path, uint32_t attributes) override {
    return SetFileAttributesA(path, attributes) != FALSE;
  }

  FsResult MakeDirectory(const char* path) override {
    if (CreateDirectoryA(path, nullptr)) return FsResult::kDone;
    return GetLastError() == ERROR_ALREADY_EXISTS ? FsResult::kExists : FsResult::kFailed;
  }

  FsResult CreateEmptyFile(const char* path) override {
    ScopedHandle file(
        CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return GetLastError() == ERROR_FILE_EXISTS ? FsResult::kExists : FsResult::kFailed;
    return FsResult::kDone;
  }

  FsResult CopyNewFile(const char* from, const char* to) override {
    if (CopyFileA(from, to, TRUE)) return FsResult::kDone;
    return GetLastError() == ERROR_FILE_EXISTS ? FsResult::kExists : FsResult::kFailed;
  }

  bool RemoveFile(const char* path) override { return DeleteFileA(path) != FALSE; }
};

}  // namespace

FileSystem& HostFileSystem() {
  static Win32FileSystem instance;
  return instance;
}

}  // namespace listcraft
