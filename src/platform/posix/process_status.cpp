#include "platform/posix/process_status.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace listcraft {

unsigned long ProcessStatusNumber(const char* field, int base, unsigned long fallback) {
  // The fields read here are near the top of the file, well within one read.
  char status[4096];
  const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fallback;
  const ssize_t got = read(fd, status, sizeof status - 1);
  close(fd);
  if (got <= 0) return fallback;
  status[got] = '\0';
  const std::string key = std::string("\n") + field + ":";
  const char* at = std::strstr(status, key.c_str());
  if (!at) return fallback;
  char* end = nullptr;
  const unsigned long value = std::strtoul(at + key.size(), &end, base);
  return end == at + key.size() ? fallback : value;
}

mode_t CurrentUmask() { return static_cast<mode_t>(ProcessStatusNumber("Umask", 8, 022)); }

}  // namespace listcraft
