// POSIX file system, mapped to the attribute bits and find data of the Windows calls.
#include "platform/host.h"
#include "platform/file_system.h"
#include "platform/posix/process_status.h"
#include "platform/posix/temporary_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace listcraft {
namespace {

// Seconds between 1601-01-01 and 1970-01-01.
constexpr uint64_t kEpochDelta = 11644473600ull;

FileTime ToFileTime(const struct timespec& t) {
  uint64_t ticks = (static_cast<uint64_t>(t.tv_sec) + kEpochDelta) * 10000000ull +
                   static_cast<uint64_t>(t.tv_nsec) / 100;
  return FileTime{static_cast<uint32_t>(ticks), static_cast<uint32_t>(ticks >> 32)};
}

// The calling process's identity, read once: the write bit that applies to it comes from the
// same stat as the rest, so a name costs one system call and not a second access().
struct Identity {
  uid_t user;
  gid_t group;
  std::vector<gid_t> groups;  // the supplementary groups
  Identity() : user(geteuid()), group(getegid()) {
    int n = getgroups(0, nullptr);
    if (n > 0) {
      groups.resize(static_cast<size_t>(n));
      n = getgroups(n, groups.data());
      groups.resize(n > 0 ? static_cast<size_t>(n) : 0);
    }
  }
  bool InGroup(gid_t g) const {
    return g == group || std::find(groups.begin(), groups.end(), g) != groups.end();
  }
};

const Identity& Self() {
  static const Identity identity;
  return identity;
}

// Writable for a caller that neither is root nor owns the file: the group's bits for a member,
// else the others'. A call of its own, so that the common answers (root's and the owner's) keep
// the query of each name of a copy small.
__attribute__((noinline)) bool WritableByGroupOrOthers(const struct stat& st,
                                                       const Identity& self) {
  if (self.InGroup(st.st_gid)) return (st.st_mode & S_IWGRP) != 0;
  return (st.st_mode & S_IWOTH) != 0;
}

// Whether the caller may write the file by its mode bits, as the kernel decides: the owner's
// bits for the owner, else the group's for a member, else the others'. No write bit at all is
// read-only even for root, whom the kernel would let write.
bool Writable(const struct stat& st) {
  constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
  if ((st.st_mode & kAnyWrite) == 0) return false;
  const Identity& self = Self();
  if (self.user == 0) return true;
  if (st.st_uid == self.user) return (st.st_mode & S_IWUSR) != 0;
  return WritableByGroupOrOthers(st, self);
}

uint32_t AttributesOf(const struct stat& st) {
  uint32_t attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= kFileAttributeDirectory;
  if (!Writable(st)) attributes |= kFileAttributeReadOnly;
  return attributes ? attributes : kFileAttributeNormal;
}

// What the calling thread's last failed creation ran into (FileSystem::LastFailure).
thread_local std::string lastFailure;

// Notes `what` and the system's message for errno as the cause of a failure.
FsResult Failed(const std::string& what) {
  lastFailure = what + std::strerror(errno);
  return FsResult::kFailed;
}

std::string FolderOf(const std::string& path) {
  size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? "." : cut == 0 ? "/" : path.substr(0, cut);
}

class PosixFileSystem : public FileSystem {
 public:
  uint32_t GetAttributes(const char* path) override {
    struct stat st;
    // fstatat is what stat calls; asked directly, it saves a call for each name of a copy.
    if (!path || !*path || fstatat(AT_FDCWD, path, &st, 0) != 0) return kInvalidFileAttributes;
    return AttributesOf(st);
  }

  bool GetFindData(const char* path, FindData* out) override {
    // Like FindFirstFileA: a path that ends in a separator (the root included) names no entry.
    size_t n = path ? std::strlen(path) : 0;
    if (n == 0 || path[n - 1] == '/') return false;
    struct stat st;
    if (stat(path, &st) != 0) return false;
    out->attributes = AttributesOf(st);
    out->creationTime = ToFileTime(st.st_ctim);
    out->lastAccessTime = ToFileTime(st.st_atim);
    out->lastWriteTime = ToFileTime(st.st_mtim);
    out->size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    return true;
  }

  bool SetAttributes(const char* path, uint32_t attributes) override {
    struct stat st;
    if (stat(path, &st) != 0) return false;
    mode_t mode = st.st_mode & 07777;
    if (attributes & kFileAttributeReadOnly) {
      mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    } else {
      mode |= S_IWUSR;
    }
    return chmod(path, mode) == 0;
  }

  FsResult MakeDirectory(const char* path) override {
    if (mkdir(path, 0777) == 0) return FsResult::kDone;
    return errno == EEXIST ? FsResult::kExists : Failed("");
  }

  FsResult CreateEmptyFile(const char* path) override {
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno == EEXIST ? FsResult::kExists : Failed("");
    close(fd);
    return FsResult::kDone;
  }

  // The copy is written to a temporary file beside `to` and linked into place only when no file
  // of that name exists, so that another process never sees half a copy, and of two set-ups
  // that copy at once one wins whole and the other finds the file there.
  FsResult CopyNewFile(const char* from, const char* to) override {
    const std::string reading = std::string("cannot read ") + from + ": ";
    const std::string writing = std::string("cannot write ") + to + ": ";
    int in = open(from, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return Failed(reading);
    struct stat st;
    const bool stated = fstat(in, &st) == 0;
    if (!stated || !S_ISREG(st.st_mode)) {
      if (stated) errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
      FsResult result = Failed(reading);
      close(in);
      return result;
    }
    struct stat existing;
    if (lstat(to, &existing) == 0) {
      close(in);
      return FsResult::kExists;
    }
    std::string temp;
    int out = CreateTemporaryIn(FolderOf(to), &temp);
    if (out < 0) {
      FsResult result = Failed("cannot create a file in " + FolderOf(to) + ": ");
      close(in);
      return result;
    }
    FsResult result = FsResult::kFailed;
    bool ok = fchmod(out, st.st_mode & 0777 & ~CurrentUmask()) == 0;
    if (!ok) Failed(writing);
    char buffer[65536];
    while (ok) {
      ssize_t got = read(in, buffer, sizeof buffer);
      if (got == 0) break;
      if (got < 0) {
        if (errno == EINTR) continue;
        Failed(reading);
        ok = false;
        break;
      }
      for (ssize_t done = 0; done < got;) {
        ssize_t put = write(out, buffer + done, static_cast<size_t>(got - done));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
          if (put == 0) errno = ENOSPC;
          Failed(writing);
          ok = false;
          break;
        }
        done += put;
      }
    }
    close(in);
    if (ok && fsync(out) != 0) {
      Failed(writing);
      ok = false;
    }
    if (close(out) != 0 && ok) {
      Failed(writing);
      ok = false;
    }
    if (ok) {
      if (link(temp.c_str(), to) == 0) {
        result = FsResult::kDone;
      } else if (errno == EEXIST) {
        result = FsResult::kExists;
      } else {
        Failed(writing);
      }
    }
    unlink(temp.c_str());  // the linked name stays; a copy that failed leaves nothing behind
    return result;
  }

  bool RemoveFile(const char* path) override { return unlink(path) == 0; }

  std::string LastFailure() override { return lastFailure; }
};

}  // namespace

FileSystem& HostFileSystem() {
  static PosixFileSystem instance;
  return instance;
}

}  // namespace listcraft
