// The profile calls on POSIX: the INI text rules of ini_text.h over whole-file reads, and writes
// that replace the file atomically (a temporary file in the same folder, flushed, renamed over
// the old one), so a crash or a full disk never leaves a cut settings file, and a write that
// fails leaves the old file whole.
//
// The file is read as the platform's calls read it: a UTF-16 LE file with its byte order mark
// (as Notepad may save it) is decoded to UTF-8 and written back as UTF-16 LE; the mark of a
// UTF-8 file is kept as the platform keeps it. Every update holds an advisory lock (flock) on the
// folder of the file for its whole read-modify-write, so that updates of other processes never
// lose one another's changes.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform/host.h"
#include "platform/ini_text.h"
#include "platform/posix/process_status.h"
#include "platform/posix/temporary_files.h"
#include "platform/profile.h"
#include "platform/unicode.h"

namespace listcraft {
namespace {

enum class ReadResult { kRead, kMissing, kFailed };

// How the file's text is stored; the INI layer always sees UTF-8 (or the bytes as they are).
enum class Encoding { kBytes, kUtf8Mark, kUtf16Le };

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

// Opens without blocking (a pipe or a device in place of the file must not hang the caller)
// and accepts only a regular file.
int OpenRegular(const char* path, int* error) {
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    *error = errno;
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    close(fd);
    return -1;
  }
  return fd;
}

ReadResult ReadBytes(const char* path, std::string* bytes) {
  bytes->clear();
  if (!path || !*path) return ReadResult::kMissing;
  int error = 0;
  int fd = OpenRegular(path, &error);
  if (fd < 0)
    return error == ENOENT || error == ENOTDIR ? ReadResult::kMissing : ReadResult::kFailed;
  char buffer[65536];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      close(fd);
      return ReadResult::kFailed;
    }
    bytes->append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return ReadResult::kRead;
}

void PutUtf16Le(uint32_t c, std::string* out) {
  auto put = [out](uint32_t u) {
    *out += static_cast<char>(u & 0xFF);
    *out += static_cast<char>(u >> 8);
  };
  if (c >= 0x10000) {
    put(0xD800 + ((c - 0x10000) >> 10));
    put(0xDC00 + ((c - 0x10000) & 0x3FF));
  } else {
    put(c);
  }
}

// UTF-8 to UTF-16 LE with its mark. A byte that starts no valid sequence stands for itself
// (Latin-1), so that 8-bit text typed into the file survives as characters, not as marks.
std::string ToUtf16Le(const std::string& text) {
  std::string out = "\xFF\xFE";
  out.reserve(2 + text.size() * 2);
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    unsigned char b = s[i];
    size_t length = b < 0x80             ? 1
                    : (b & 0xE0) == 0xC0 ? 2
                    : (b & 0xF0) == 0xE0 ? 3
                    : (b & 0xF8) == 0xF0 ? 4
                                         : 0;
    uint32_t c = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
    bool valid = length > 1 && i + length <= n;
    for (size_t k = 1; valid && k < length; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) valid = false;
      c = (c << 6) | (s[i + k] & 0x3F);
    }
    if (valid) {
      static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
      valid = c >= kLeast[length] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    }
    if (length == 1) {
      PutUtf16Le(b, &out);
      ++i;
    } else if (valid) {
      PutUtf16Le(c, &out);
      i += length;
    } else {
      PutUtf16Le(b, &out);
      ++i;
    }
  }
  return out;
}

Encoding Decode(const std::string& bytes, std::string* text) {
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    *text = Utf8FromUtf16Le(bytes.data() + 2, bytes.size() - 2);
    return Encoding::kUtf16Le;
  }
  if (bytes.compare(0, 3, kUtf8Mark) == 0) {
    *text = bytes.substr(3);
    return Encoding::kUtf8Mark;
  }
  *text = bytes;
  return Encoding::kBytes;
}

std::string Encode(const std::string& text, Encoding encoding) {
  switch (encoding) {
    case Encoding::kUtf16Le:
      return ToUtf16Le(text);
    case Encoding::kUtf8Mark:
      return kUtf8Mark + text;
    default:
      return text;
  }
}

// The file's text as the INI layer reads it.
ReadResult ReadText(const char* path, std::string* text, Encoding* encoding = nullptr) {
  std::string bytes;
  ReadResult result = ReadBytes(path, &bytes);
  Encoding found = Decode(bytes, text);
  if (encoding) *encoding = found;
  return result;
}

bool WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    ssize_t put = write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? "." : cut == 0 ? "/" : path.substr(0, cut);
}

// Flushes the folder's entry of a renamed file, so that the new name outlives a crash too.
void SyncFolderOf(const std::string& path) {
  int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// The file that a write of `path` replaces: the target of a symbolic link, else `path`. False
// for a link to nowhere.
bool ReplacedFile(const char* path, std::string* target) {
  *target = path;
  struct stat st;
  if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
    char* real = realpath(path, nullptr);
    if (!real) return false;
    *target = real;
    std::free(real);
  }
  return true;
}

// Replaces `path` with `text`. The old file stays whole on every failure. A symbolic link is
// followed, so that the file it names is replaced and the link stays. The new file keeps the
// old one's owner, group and mode: a set-up run by root on a user's file leaves it the user's.
bool ReplaceWhole(const char* path, const std::string& text) {
  std::string target;
  if (!ReplacedFile(path, &target)) return false;
  struct stat st;
  mode_t mode = 0666 & ~CurrentUmask();
  bool existed = stat(target.c_str(), &st) == 0;
  if (existed) {
    if (!S_ISREG(st.st_mode)) return false;
    // A file without write permission is read-only here as on Windows, although the folder
    // would let a rename replace it.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(target.c_str(), W_OK) != 0) {
      return false;
    }
    mode = st.st_mode & 07777;
  }
  std::string temp;
  int fd = CreateTemporaryIn(FolderOf(target), &temp);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text);
  if (ok && existed && (st.st_uid != geteuid() || st.st_gid != getegid()) &&
      fchown(fd, st.st_uid, st.st_gid) != 0) {
    // Another owner's file cannot be given back: writing it would take it away from them.
    // A group this user is not in is lost only on the user's own file.
    ok = st.st_uid == geteuid();
  }
  ok = ok && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (ok && rename(temp.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  SyncFolderOf(target);
  return true;
}

// The update locks of this process: one flock per folder, taken when the first lock of a thread
// asks for it and dropped with the last. The file itself cannot carry the lock, since every
// write renames a new file over it; the folder keeps its inode, and no lock file is left behind.
// A recursive mutex held from lock to unlock keeps the threads of this process in turn too
// (flock would let a second descriptor of the same process block on the first).
class UpdateLocks {
 public:
  void* Lock(const char* file) {
    if (!file || !*file) return nullptr;
    mutex_.lock();
    std::string target;
    if (!ReplacedFile(file, &target)) target = file;
    auto entry = held_.emplace(FolderOf(target), Held{}).first;
    if (entry->second.depth++ == 0) {
      entry->second.fd = open(entry->first.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      // A folder that cannot be opened cannot hold the file either: the update fails anyway.
      while (entry->second.fd >= 0 && flock(entry->second.fd, LOCK_EX) != 0 && errno == EINTR) {
      }
      // Every write into the folder holds its lock: a temporary there now is one that a killed
      // write left.
      if (entry->second.fd >= 0) RemoveLeftTemporaries(entry->first);
    }
    return &*entry;
  }

  void Unlock(void* token) {
    if (!token) return;
    auto* entry = static_cast<std::pair<const std::string, Held>*>(token);
    if (--entry->second.depth == 0) {
      if (entry->second.fd >= 0) close(entry->second.fd);  // drops the flock
      held_.erase(entry->first);
    }
    mutex_.unlock();
  }

 private:
  struct Held {
    int fd = -1;
    int depth = 0;
  };
  std::recursive_mutex mutex_;
  std::map<std::string, Held> held_;
};

UpdateLocks& Locks() {
  static UpdateLocks locks;
  return locks;
}

class PosixProfile : public Profile {
 public:
  size_t GetString(const char* file, const char* section, const char* key, const char* fallback,
                   char* out, size_t size) override {
    std::string text;
    ReadText(file, &text);
    return ini::GetString(text, section, key, fallback, out, size);
  }

  int32_t GetInt(const char* file, const char* section, const char* key,
                 int32_t fallback) override {
    std::string text;
    ReadText(file, &text);
    std::string_view value;
    if (!ini::FindValue(text, section, key, &value)) return fallback;
    value = ini::Unquote(value);  // as the platform reads the number from the value's text
    return ini::ParseInt(&value, fallback);
  }

  size_t GetSection(const char* file, const char* section, char* out, size_t size) override {
    std::string text;
    ReadText(file, &text);
    return ini::GetSection(text, section, out, size);
  }

  bool WriteString(const char* file, const char* section, const char* key,
                   const char* value) override {
    return Update(file,
                  [&](std::string& text) { return ini::WriteString(text, section, key, value); });
  }

  bool WriteSection(const char* file, const char* section, const char* list) override {
    return Update(file, [&](std::string& text) { return ini::WriteSection(text, section, list); });
  }

  bool GetStruct(const char* file, const char* section, const char* key, void* data,
                 size_t size) override {
    std::string text;
    ReadText(file, &text);
    std::string_view value;
    return ini::FindValue(text, section, key, &value) && ini::DecodeStruct(value, data, size);
  }

  bool WriteStruct(const char* file, const char* section, const char* key, const void* data,
                   size_t size) override {
    if (!key || !data) return false;
    std::string encoded = ini::EncodeStruct(data, size);
    return WriteString(file, section, key, encoded.c_str());
  }

  void* LockUpdates(const char* file) override { return Locks().Lock(file); }
  void UnlockUpdates(void* token) override { Locks().Unlock(token); }

  FileState CheckFile(const char* file, std::string* why) override {
    if (!file || !*file) return FileState::kMissing;
    struct stat st;
    if (lstat(file, &st) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) return FileState::kMissing;
      *why = std::strerror(errno);
      return FileState::kUnusable;
    }
    if (stat(file, &st) != 0) {
      *why = errno == ENOENT  ? "it is a symbolic link to nothing"
             : errno == ELOOP ? "its symbolic links make a loop"
                              : std::strerror(errno);
      return FileState::kUnusable;
    }
    if (S_ISDIR(st.st_mode)) {
      *why = "it is a folder";
      return FileState::kUnusable;
    }
    if (!S_ISREG(st.st_mode)) {
      *why = "it is not a regular file (a pipe, a socket or a device)";
      return FileState::kUnusable;
    }
    int error = 0;
    int fd = OpenRegular(file, &error);
    if (fd < 0) {
      *why = std::strerror(error);
      return FileState::kUnusable;
    }
    close(fd);
    return FileState::kReadable;
  }

 private:
  template <typename Edit>
  bool Update(const char* file, const Edit& edit) {
    ProfileUpdateLock lock(*this, file);
    std::string text;
    Encoding encoding = Encoding::kBytes;
    if (ReadText(file, &text, &encoding) == ReadResult::kFailed) return false;
    if (!edit(text)) return false;
    return ReplaceWhole(file, Encode(text, encoding));
  }
};

}  // namespace

Profile& HostProfile() {
  static PosixProfile instance;
  return instance;
}

}  // namespace listcraft
