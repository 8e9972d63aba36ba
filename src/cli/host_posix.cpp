#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include <cstdlib>

#include "cli/host.h"
#include "cli/names.h"
#include "desktop/desktop_setup.h"
#include "desktop/notification.h"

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

std::string HostInputProblem() {
  // A folder as standard input reads as nothing through the stream (the read error is taken
  // for its end), which would look like an empty list of names.
  struct stat st;
  if (fstat(0, &st) == 0 && S_ISDIR(st.st_mode)) return "it is a folder";
  return "";
}

std::shared_ptr<void> UseConsoleText() { return nullptr; }

void UseBinaryStdin() {}
void UseBinaryStdout() {}

DesktopHooks HostDesktopHooks() {
  DesktopHooks hooks;
  hooks.install = [](const std::string& program, const std::string& settingsFile,
                     const std::vector<std::string>& names, std::ostream& out, std::ostream& err) {
    DesktopPlaces places;
    if (!HostDesktopPlaces(&places)) {
      err << "listcraft: no home folder: no right-click entries made\n";
      return false;
    }
    return InstallDesktopEntries(
        places, MenuCommand{program, settingsFile, DialogProgramBeside(program)}, names, out, err);
  };
  hooks.remove = [](std::ostream& out, std::ostream& err) {
    DesktopPlaces places;
    if (!HostDesktopPlaces(&places)) {
      err << "listcraft: no home folder: no right-click entries to remove\n";
      return false;
    }
    return RemoveDesktopEntries(places, out, err);
  };
  return hooks;
}

std::function<void(const std::string&)> HostNotifier() { return DesktopNotifier(); }

}  // namespace listcraft
