#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "desktop/desktop_entries.h"
#include "desktop/notification.h"
#include "platform/posix/clipboard_posix.h"

namespace listcraft {
namespace {

// How long notify-send may take: a session bus that takes the call and never answers would
// otherwise hold every copy from a file manager.
constexpr std::chrono::seconds kNotifyBound(3);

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
  if (!HaveSessionBus()) return nullptr;
  return [](const std::string& message) {
    // notify-send with its output on /dev/null and no shell in between, in a process group
    // of its own so that it can be stopped with whatever it started; a missing program or a
    // session that refuses only means no notification.
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return;
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      return;
    }
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The servers read the body as markup: a name with '<' or '&' is shown as written.
    const std::string body = NotificationMarkup(message);
    const char* argv[] = {"notify-send",
                          "--app-name=Listcraft",
                          "--icon=edit-copy",
                          "--expire-time=4000",
                          "Listcraft",
                          body.c_str(),
                          nullptr};
    pid_t child;
    if (posix_spawnp(&child, "notify-send", &actions, &attributes, const_cast<char* const*>(argv),
                     environ) == 0) {
      int status;
      if (!WaitForChild(child, &status, std::chrono::steady_clock::now() + kNotifyBound)) {
        kill(-child, SIGKILL);
        kill(child, SIGKILL);
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
      }
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  };
}

}  // namespace listcraft
