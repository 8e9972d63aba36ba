// The profile calls on POSIX: the INI text rules of ini_text.h over whole-file reads, and writes
// that replace the file atomically (a temporary file in the same folder, flushed, renamed over
// the old one), so a crash or a full disk never leaves a cut settings file, and a write that
// fails leaves the old file whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host.h"
#include "platform/ini_text.h"
#include "platform/profile.h"

namespace listcraft {
namespace {

enum class ReadResult { kRead, kMissing, kFailed };

ReadResult ReadWhole(const char* path, std::string* text) {
  text->clear();
  if (!path || !*path) return ReadResult::kMissing;
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return errno == ENOENT || errno == ENOTDIR ? ReadResult::kMissing : ReadResult::kFailed;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return ReadResult::kFailed;
  }
  char buffer[65536];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      close(fd);
      return ReadResult::kFailed;
    }
    text->append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return ReadResult::kRead;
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

// The process's umask, read without setting it (umask() would change it for every thread).
mode_t CurrentUmask() {
  std::string status;
  if (ReadWhole("/proc/self/status", &status) == ReadResult::kRead) {
    size_t at = status.find("\nUmask:");
    if (at != std::string::npos)
      return static_cast<mode_t>(std::strtoul(&status[at + 7], nullptr, 8));
  }
  return 022;
}

// Flushes the folder's entry of a renamed file, so that the new name outlives a crash too.
void SyncFolderOf(const std::string& path) {
  size_t cut = path.find_last_of('/');
  std::string folder = cut == std::string::npos ? "." : cut == 0 ? "/" : path.substr(0, cut);
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Replaces `path` with `text`. The old file stays whole on every failure. A symbolic link is
// followed, so that the file it names is replaced and the link stays.
bool ReplaceWhole(const char* path, const std::string& text) {
  std::string target = path;
  struct stat st;
  if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
    char* real = realpath(path, nullptr);
    if (!real) return false;  // a link to nowhere
    target = real;
    std::free(real);
  }
  mode_t mode = 0666 & ~CurrentUmask();
  if (stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return false;
    // A file without write permission is read-only here as on Windows, although the folder
    // would let a rename replace it.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(target.c_str(), W_OK) != 0) {
      return false;
    }
    mode = st.st_mode & 07777;
  }
  std::string temp = target + ".XXXXXX";
  int fd = mkstemp(&temp[0]);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (ok && rename(temp.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  SyncFolderOf(target);
  return true;
}

class PosixProfile : public Profile {
 public:
  size_t GetString(const char* file, const char* section, const char* key, const char* fallback,
                   char* out, size_t size) override {
    std::string text;
    ReadWhole(file, &text);
    return ini::GetString(text, section, key, fallback, out, size);
  }

  int32_t GetInt(const char* file, const char* section, const char* key,
                 int32_t fallback) override {
    std::string text;
    ReadWhole(file, &text);
    std::string_view value;
    if (!ini::FindValue(text, section, key, &value)) return fallback;
    value = ini::Unquote(value);  // as the platform reads the number from the value's text
    return ini::ParseInt(&value, fallback);
  }

  size_t GetSection(const char* file, const char* section, char* out, size_t size) override {
    std::string text;
    ReadWhole(file, &text);
    return ini::GetSection(text, section, out, size);
  }

  bool WriteString(const char* file, const char* section, const char* key,
                   const char* value) override {
    std::string text;
    if (ReadWhole(file, &text) == ReadResult::kFailed) return false;
    if (!ini::WriteString(text, section, key, value)) return false;
    return ReplaceWhole(file, text);
  }

  bool WriteSection(const char* file, const char* section, const char* list) override {
    std::string text;
    if (ReadWhole(file, &text) == ReadResult::kFailed) return false;
    if (!ini::WriteSection(text, section, list)) return false;
    return ReplaceWhole(file, text);
  }

  bool GetStruct(const char* file, const char* section, const char* key, void* data,
                 size_t size) override {
    std::string text;
    ReadWhole(file, &text);
    std::string_view value;
    return ini::FindValue(text, section, key, &value) && ini::DecodeStruct(value, data, size);
  }

  bool WriteStruct(const char* file, const char* section, const char* key, const void* data,
                   size_t size) override {
    if (!key || !data) return false;
    std::string encoded = ini::EncodeStruct(data, size);
    return WriteString(file, section, key, encoded.c_str());
  }
};

}  // namespace

Profile& HostProfile() {
  static PosixProfile instance;
  return instance;
}

}  // namespace listcraft
