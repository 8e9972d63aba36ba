#include <unistd.h>

#include <cerrno>
#include <vector>

#include "cli/host.h"
#include "cli/names.h"
#include "platform/posix/clipboard_posix.h"

namespace listcraft {

bool HostAbsolutePath(const std::string& path, std::string* out) {
  if (!path.empty() && path[0] == '/') {
    *out = AbsolutePosixPath("/", path);
    return true;
  }
  std::vector<char> cwd(4096);
  while (!getcwd(cwd.data(), cwd.size())) {
    if (errno != ERANGE) return false;
    cwd.resize(cwd.size() * 2);
  }
  *out = AbsolutePosixPath(cwd.data(), path);
  return true;
}

void UseBinaryStdin() {}
void UseBinaryStdout() {}

std::string HostClipboardError() { return HostPosixClipboard().LastError(); }

}  // namespace listcraft
