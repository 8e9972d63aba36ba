#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include <cstdlib>

#include "cli/desktop_setup.h"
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

std::string HostClipboardError() { return HostPosixClipboard().LastError(); }

DesktopHooks HostDesktopHooks() {
  DesktopHooks hooks;
  hooks.install = [](const std::string& program, const std::string& settingsFile,
                     const std::vector<std::string>& names, std::ostream& out, std::ostream& err) {
    DesktopPlaces places;
    if (!HostDesktopPlaces(&places)) {
      err << "listcraft: no home folder: no right-click entries made\n";
      return false;
    }
    return InstallDesktopEntries(places, MenuCommand{program, settingsFile}, names, out, err);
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

namespace {

// Whether a desktop session could show a notification: its message bus is known.
bool HaveSessionBus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st;
  return runtime && *runtime && stat((std::string(runtime) + "/bus").c_str(), &st) == 0 &&
         S_ISSOCK(st.st_mode);
}

}  // namespace

std::function<void(const std::string&)> HostNotifier() {
  if (isatty(2) || !HaveSessionBus()) return nullptr;
  return [](const std::string& message) {
    // notify-send with its output on /dev/null and no shell in between; a missing program or a
    // session that refuses only means no notification.
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return;
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"notify-send",
                          "--app-name=Listcraft",
                          "--icon=edit-copy",
                          "--expire-time=4000",
                          "Listcraft",
                          message.c_str(),
                          nullptr};
    pid_t child;
    if (posix_spawnp(&child, "notify-send", &actions, nullptr, const_cast<char* const*>(argv),
                     environ) == 0) {
      int status;
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
    }
    posix_spawn_file_actions_destroy(&actions);
  };
}

}  // namespace listcraft
