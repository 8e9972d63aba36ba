#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "desktop/notification.h"

namespace listcraft {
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

std::function<void(const std::string&)> DesktopNotifier() {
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
