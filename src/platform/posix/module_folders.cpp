// The folders that stand in for the Windows ones on POSIX (XDG base directories), the running
// program as the module, and the module's strings built in.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host.h"
#include "platform/module_folders.h"
#include "platform/text.h"

namespace listcraft {
namespace {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  struct passwd* entry = getpwuid(getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

// An XDG variable counts only when it holds an absolute path.
std::string XdgFolder(const char* variable, const char* underHome) {
  const char* value = std::getenv(variable);
  if (value && value[0] == '/') return value;
  std::string home = HomeFolder();
  return home.empty() ? home : home + underHome;
}

bool CopyOut(const std::string& path, char* out, size_t size) {
  if (path.empty() || path.size() >= size) return false;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return true;
}

class PosixModuleFolders : public ModuleFolders {
 public:
  bool GetSpecialFolderPath(int folder, char* out) override {
    if (!out) return false;
    if (folder == kFolderAppData) {
      const std::string path = XdgFolder("XDG_CONFIG_HOME", "/.config");
      if (path.empty()) return false;
      CopyBounded(out, kMaxSettingsPath, path);
      return true;
    }
    // No Linux desktop reads a Send To folder: the file managers' own right-click entries
    // stand in for it (listcraft --setup writes them).
    return false;
  }

  size_t GetWindowsFolder(char* out, size_t size) override {
    return out && CopyOut("/etc", out, size) ? 4 : 0;
  }

  size_t GetModulePath(ModuleHandle, char* out, size_t size) override {
    if (!out || size == 0) return 0;
    // The real path, links resolved: a link to the program elsewhere (~/bin/listcraft) still
    // finds the files installed beside the program itself. A path that fills the buffer may
    // have been cut, so it counts as none.
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof path) return 0;
    return CopyBounded(out, size, std::string_view(path, static_cast<size_t>(n)));
  }

  size_t LoadModuleString(ModuleHandle, unsigned id, char* out, size_t size) override {
    if (!out || size == 0) return 0;
    const char* text = id == kStringSendToEntry    ? kSendToEntryText
                       : id == kStringSettingsFile ? kSettingsFileText
                                                   : "";
    size_t n = 0;
    for (; text[n] && n + 1 < size; ++n) out[n] = text[n] == '\\' ? '/' : text[n];
    out[n] = '\0';
    return n;
  }
};

}  // namespace

ModuleFolders& HostModuleFolders() {
  static PosixModuleFolders instance;
  return instance;
}

}  // namespace listcraft
