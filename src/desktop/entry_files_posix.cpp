#include "desktop/entry_files_posix.h"

#include "platform/posix/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace listcraft {
namespace {

std::string Reason(int error) { return std::strerror(error); }

// Earlier versions wrote NAME.listcraft-PID beside each file.
bool IsOldTemporaryName(const std::string& name) {
  size_t at = name.rfind(".listcraft-");
  if (at == std::string::npos || at == 0 || at + 11 == name.size()) return false;
  for (size_t i = at + 11; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return true;
}

bool WriteAll(int fd, const std::string& text, int* error) {
  for (size_t done = 0; done < text.size();) {
    ssize_t put = write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      *error = put < 0 ? errno : EIO;
      return false;
    }
    done += static_cast<size_t>(put);
  }
  return true;
}

}  // namespace

std::string ParentOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

bool LaterFlush::Run() {
  bool ok = true;
  std::set<dev_t> done;
  for (const std::string& folder : folders_) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
      ok = ok && errno == ENOENT;  // a folder taken away since holds nothing to flush
      continue;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
      close(fd);
      ok = false;
      continue;
    }
    if (done.insert(st.st_dev).second) {
#if defined(__linux__)
      ok = syncfs(fd) == 0 && ok;
#else
      sync();
#endif
    }
    close(fd);
  }
  folders_.clear();
  return ok;
}

bool ReplaceFile(const std::string& path, const std::string& text, mode_t mode, std::string* why,
                 LaterFlush* later) {
  std::string temporary;
  int fd = CreateTemporaryIn(ParentOf(path), &temporary);
  if (fd < 0) {
    *why = Reason(errno);
    return false;
  }
  int error = 0;
  bool ok = WriteAll(fd, text, &error);
  struct stat old;
  if (ok && lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
      (old.st_uid != geteuid() || old.st_gid != getegid())) {
    // Best effort: a user cannot give a file away, and needs not to.
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
    }
  }
  if (ok && fchmod(fd, mode) != 0) ok = false, error = errno;
  // A file that is not flushed later is flushed before it replaces the old one, so that a
  // crash of the system leaves the old file or the new one, never an empty one.
  if (ok && !later && fsync(fd) != 0) ok = false, error = errno;
  if (close(fd) != 0 && ok) ok = false, error = errno;
  if (ok && rename(temporary.c_str(), path.c_str()) != 0) ok = false, error = errno;
  if (!ok) {
    unlink(temporary.c_str());
    *why = Reason(error);
  } else if (later) {
    later->Add(ParentOf(path));
  }
  return ok;
}

void RemoveLeftEntryTemporaries(const std::string& folder) {
  RemoveLeftTemporaries(folder);
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (struct dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (!IsOldTemporaryName(name)) continue;
    struct stat st;
    std::string path = folder + "/" + name;
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
  }
  closedir(dir);
}

ReadState ReadFile(const std::string& path, size_t limit, std::string* text, std::string* why) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return ReadState::kMissing;
    if (errno == ELOOP) return ReadState::kLink;
    if (errno == EISDIR) return ReadState::kNotAFile;
    *why = Reason(errno);
    return ReadState::kFailed;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return ReadState::kNotAFile;
  }
  text->clear();
  char buffer[65536];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *why = Reason(errno);
      close(fd);
      return ReadState::kFailed;
    }
    if (got == 0) break;
    text->append(buffer, static_cast<size_t>(got));
    if (text->size() > limit) {
      *why = "it is larger than " + std::to_string(limit) + " bytes";
      close(fd);
      return ReadState::kFailed;
    }
  }
  close(fd);
  return ReadState::kRead;
}

std::vector<std::string> MissingFolders(const std::string& folder) {
  std::vector<std::string> missing;
  struct stat st;
  for (std::string f = folder; !f.empty() && f != "/" && lstat(f.c_str(), &st) != 0;
       f = ParentOf(f)) {
    missing.insert(missing.begin(), f);
  }
  return missing;
}

bool MakeFolders(const std::string& folder, std::vector<std::string>* made, std::string* why) {
  for (const std::string& f : MissingFolders(folder)) {
    if (mkdir(f.c_str(), 0755) == 0) {
      made->push_back(f);
    } else if (errno != EEXIST) {
      *why = "could not create the folder " + f + ": " + Reason(errno);
      return false;
    }
  }
  struct stat st;
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *why = folder + " is not a folder";
    return false;
  }
  return true;
}

EntriesLock::~EntriesLock() {
  if (fd_ >= 0) close(fd_);
}

EntriesLock::Result EntriesLock::Take(const std::string& folder, bool create,
                                      std::vector<std::string>* made, std::string* why) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    if (create && !MakeFolders(folder, made, why)) return Result::kFailed;
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT && !create) return Result::kNoFolder;
      if (errno == ENOENT) continue;  // a removal took it away in between
      *why = "cannot open the folder " + folder + ": " + Reason(errno);
      return Result::kFailed;
    }
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    // The removal that held the lock may have taken the folder away: the lock of a folder
    // that is no longer there holds nothing.
    struct stat held, now;
    if (fstat(fd, &held) == 0 && stat(folder.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
        held.st_ino == now.st_ino) {
      fd_ = fd;
      return Result::kLocked;
    }
    close(fd);
    if (!create) {
      struct stat st;
      if (stat(folder.c_str(), &st) != 0) return Result::kNoFolder;
    }
  }
  *why = "the folder " + folder + " keeps being taken away";
  return Result::kFailed;
}

}  // namespace listcraft
