#include "platform/posix/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace listcraft {
namespace {

constexpr char kPrefix[] = ".listcraft-";
constexpr size_t kLetters = 10;
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

int CreateTemporaryIn(const std::string& folder, std::string* path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[kLetters];
    if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
      // No entropy yet (early boot): the name needs to be unused, not secret, since O_EXCL
      // decides.
      struct timespec now;
      clock_gettime(CLOCK_MONOTONIC, &now);
      for (size_t i = 0; i < sizeof random; ++i) {
        random[i] =
            static_cast<unsigned char>((now.tv_nsec >> (i % 4 * 8)) + getpid() + attempt * 13 + i);
      }
    }
    std::string name = kPrefix;
    for (unsigned char r : random) name += kAlphabet[r % (sizeof kAlphabet - 1)];
    *path = folder + "/" + name;
    int fd = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool IsTemporaryName(const std::string& name) {
  const size_t prefix = sizeof kPrefix - 1;
  if (name.size() != prefix + kLetters || name.compare(0, prefix, kPrefix) != 0) return false;
  for (size_t i = prefix; i < name.size(); ++i) {
    if (!std::strchr(kAlphabet, name[i])) return false;
  }
  return true;
}

void RemoveLeftTemporaries(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (struct dirent* entry = readdir(dir)) {
    if (!IsTemporaryName(entry->d_name)) continue;
    std::string path = folder + "/" + entry->d_name;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
  }
  closedir(dir);
}

}  // namespace listcraft
