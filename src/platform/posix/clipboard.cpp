#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>

#include "platform/host.h"
#include "platform/clipboard.h"
#include "platform/module_folders.h"
#include "platform/posix/clipboard_posix.h"
#include "platform/posix/process_status.h"
#include "platform/posix/x11_clipboard.h"

extern char** environ;

namespace listcraft {
namespace {

// Closes a descriptor on every way out.
class ScopedFd {
 public:
  explicit ScopedFd(int fd = -1) : fd_(fd) {}
  ~ScopedFd() { Reset(); }
  ScopedFd(const ScopedFd&) = delete;
  ScopedFd& operator=(const ScopedFd&) = delete;
  int get() const { return fd_; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// Frees the spawn file actions on every way out.
class SpawnActions {
 public:
  SpawnActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
  ~SpawnActions() {
    if (ok_) posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  bool ok() const { return ok_; }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
  bool ok_;
};

// Blocks SIGPIPE in this thread while it lives and swallows one that the writes raised, so a tool
// that ends without reading its input makes the write fail with EPIPE instead of killing us.
class SigpipeBlock {
 public:
  SigpipeBlock() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigpending(&pending_before_);
    pthread_sigmask(SIG_BLOCK, &pipe, &old_);
  }
  ~SigpipeBlock() {
    sigset_t pending;
    sigpending(&pending);
    if (sigismember(&pending, SIGPIPE) && !sigismember(&pending_before_, SIGPIPE)) {
      sigset_t pipe;
      sigemptyset(&pipe);
      sigaddset(&pipe, SIGPIPE);
      struct timespec now = {0, 0};
      sigtimedwait(&pipe, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  SigpipeBlock(const SigpipeBlock&) = delete;
  SigpipeBlock& operator=(const SigpipeBlock&) = delete;

 private:
  sigset_t old_;
  sigset_t pending_before_;
};

std::string Getenv(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The system's default search path, for a process started without PATH (as execvp uses it,
// but never with the current folder in it).
std::string DefaultSearchPath() {
  size_t n = confstr(_CS_PATH, nullptr, 0);
  if (n == 0) return "/usr/bin:/bin";
  std::string path(n, '\0');
  confstr(_CS_PATH, &path[0], n);
  path.resize(n - 1);
  return path;
}

// The full path of `program` on the search path, or "" when no executable file of that name is
// found. Only absolute folders are searched: an empty entry (which the shell takes for the
// current folder) and a relative one would run whatever program of that name lies in the
// folder the user happens to be in.
std::string FindOnPath(const std::string& search, const char* program) {
  size_t start = 0;
  for (;;) {
    size_t end = search.find(':', start);
    std::string folder = search.substr(start, end == std::string::npos ? end : end - start);
    std::string candidate = folder + "/" + program;
    struct stat st;
    if (!folder.empty() && folder[0] == '/' && stat(candidate.c_str(), &st) == 0 &&
        S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (end == std::string::npos) return "";
    start = end + 1;
  }
}

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Writes all of `data` to the non-blocking `fd` by `deadline`. kTimedOut when the tool stopped
// taking its input, kFailed when it closed its end.
enum class Written { kDone, kFailed, kTimedOut };
Written WriteAll(int fd, const char* data, size_t size, Clock::time_point deadline) {
  while (size > 0) {
    ssize_t put = write(fd, data, size);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno == EAGAIN) {
      struct pollfd ready = {fd, POLLOUT, 0};
      int left = MillisecondsLeft(deadline);
      if (left == 0) return Written::kTimedOut;
      if (poll(&ready, 1, left) < 0 && errno != EINTR) return Written::kFailed;
      continue;
    }
    if (put <= 0) return Written::kFailed;
    data += put;
    size -= static_cast<size_t>(put);
  }
  return Written::kDone;
}

// Waits for `child` to end by `deadline`; false when it has not. The wait sleeps on a pidfd of
// the child, which becomes readable the moment it ends, so a right-click pays no polling delay.
// A kernel without pidfds (before Linux 5.3) gets short looks that grow from 50 microseconds.
bool WaitUntil(pid_t child, int* status, Clock::time_point deadline) {
#ifdef SYS_pidfd_open
  ScopedFd ended(static_cast<int>(syscall(SYS_pidfd_open, child, 0)));
#else
  ScopedFd ended;
#endif
  long pause = 50 * 1000;  // nanoseconds, for the looks without a pidfd
  for (;;) {
    pid_t got = waitpid(child, status, WNOHANG);
    if (got == child) return true;
    if (got < 0 && errno != EINTR) return true;  // not ours to wait for any more
    int left = MillisecondsLeft(deadline);
    if (left == 0) return false;
    if (ended.get() >= 0) {
      struct pollfd ready = {ended.get(), POLLIN, 0};
      // The child's end, a signal (EINTR) or the deadline: waitpid tells which.
      if (poll(&ready, 1, left) < 0 && errno != EINTR) ended.Reset();
      continue;
    }
    struct timespec nap = {0, pause};
    nanosleep(&nap, nullptr);
    pause = pause < 5 * 1000 * 1000 ? pause * 2 : pause;
  }
}

// The first line of what the tool wrote to its standard error, at most 200 characters.
std::string FirstLine(int fd) {
  char buffer[201];
  ssize_t got = pread(fd, buffer, sizeof buffer - 1, 0);
  if (got <= 0) return "";
  std::string text(buffer, static_cast<size_t>(got));
  size_t end = text.find_first_of("\r\n");
  if (end != std::string::npos) text.resize(end);
  return text;
}

// An unnamed file for the tool's standard error: unlike a pipe, nobody waits on it. On Linux a
// memory file, which costs no create and unlink in a folder that may be on a disk (the time of a
// right-click's copy is mostly the clipboard tool's); elsewhere, or where the kernel has no
// memory files, one in the temporary folder, unlinked at once.
int ScratchFile() {
#ifdef SYS_memfd_create
  const int memory = static_cast<int>(syscall(SYS_memfd_create, "listcraft-clip", MFD_CLOEXEC));
  if (memory >= 0) return memory;
#endif
  std::string folder = Getenv("TMPDIR");
  if (folder.empty()) folder = "/tmp";
  std::string name = folder + "/listcraft-clip-XXXXXX";
  int fd = mkostemp(&name[0], O_CLOEXEC);
  if (fd >= 0) unlink(name.c_str());
  return fd;
}

std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The listcraft program beside the running one (the running one itself, for the command), which
// owns the X clipboard without a clipboard program; "" when there is none.
std::string XOwnerBeside() {
  char self[kMaxModulePath];
  const size_t n = HostModuleFolders().GetModulePath(nullptr, self, sizeof self);
  if (n == 0) return "";
  std::string program(self, n);
  program.resize(program.rfind('/') + 1);
  program += "listcraft";
  return access(program.c_str(), X_OK) == 0 ? program : "";
}

// The largest text that a child of this process serves without an exec (PosixClipboard::SetText).
constexpr size_t kForkedOwnerText = 64 * 1024;

// How a run of a clipboard program ended: the text taken, no display for it (it ended with the
// status the caller named for that), or a failure.
enum class Ran { kDone, kUnavailable, kFailed };

// Starts the program of `argv`, or a child of this process that ends with what `inProcess`
// returns when that is set, with `in` as its standard input, /dev/null as its output and `err`
// (when there is one) as its standard error, leading a process group of its own, so that one
// that hangs is ended with every process it started (a shell script's children too). The
// child's pid, or -1 with the reason in `error`.
pid_t Start(std::vector<std::string> argv, const std::string& name,
            const std::function<int()>& inProcess, int in, int err, int writer,
            std::string* error) {
  if (inProcess) {
    const pid_t child = fork();
    if (child < 0) *error = std::string("cannot start a process: ") + std::strerror(errno);
    if (child != 0) return child;
    // No exec follows: what would close on exec must be closed here.
    close(writer);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (dup2(in, 0) < 0 || null < 0 || dup2(null, 1) < 0 || (err >= 0 && dup2(err, 2) < 0)) {
      _exit(1);
    }
    setpgid(0, 0);
    _exit(inProcess());
  }
  SpawnActions actions;
  if (!actions.ok() || posix_spawn_file_actions_adddup2(actions.get(), in, 0) != 0 ||
      posix_spawn_file_actions_addopen(actions.get(), 1, "/dev/null", O_WRONLY, 0) != 0 ||
      (err >= 0 && posix_spawn_file_actions_adddup2(actions.get(), err, 2) != 0)) {
    *error = "cannot prepare to run " + name;
    return -1;
  }
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(&arg[0]);
  args.push_back(nullptr);
  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0) {
    *error = "cannot prepare to run " + name;
    return -1;
  }
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t child = 0;
  int spawned =
      posix_spawn(&child, argv[0].c_str(), actions.get(), &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) {
    *error = "cannot run " + argv[0] + ": " + std::strerror(spawned);
    return -1;
  }
  return child;
}

// Runs `argv` (no shell in between), or `inProcess` in a child of this process when that is set,
// named `name` in the reasons, with `size` bytes of `text` on its standard input, as
// PosixClipboard says; the reason of anything but kDone goes to `error`.
Ran RunTool(std::vector<std::string> argv, const std::string& name,
            const std::function<int()>& inProcess, const char* text, size_t size,
            std::chrono::milliseconds bound, int unavailable, std::string* error) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    *error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return Ran::kFailed;
  }
  ScopedFd reader(ends[0]);
  ScopedFd writer(ends[1]);
  ScopedFd errors(ScratchFile());
  const pid_t child =
      Start(std::move(argv), name, inProcess, reader.get(), errors.get(), writer.get(), error);
  if (child < 0) return Ran::kFailed;
  reader.Reset();

  Written written;
  {
    SigpipeBlock block;
    fcntl(writer.get(), F_SETFL, fcntl(writer.get(), F_GETFL) | O_NONBLOCK);
    written = WriteAll(writer.get(), text, size, Clock::now() + bound);
    writer.Reset();
  }

  int status = 0;
  // wl-copy and xclip hand the text to a process of their own and end at once; a tool that is
  // still there a few seconds after it has taken its input hangs.
  if (written == Written::kTimedOut || !WaitUntil(child, &status, Clock::now() + bound)) {
    kill(-child, SIGKILL);
    kill(child, SIGKILL);
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(bound.count()) / 1000);
    *error = name + (written == Written::kTimedOut ? " stopped taking the text" : " did not end") +
             " within " + seconds + " seconds and was stopped";
    return Ran::kFailed;
  }
  std::string said = errors.get() >= 0 ? FirstLine(errors.get()) : "";
  if (WIFEXITED(status) && WEXITSTATUS(status) == unavailable) {
    *error = said.empty() ? name + " cannot reach the display" : said;
    return Ran::kUnavailable;
  }
  if (WIFSIGNALED(status)) {
    *error = name + " was ended by signal " + std::to_string(WTERMSIG(status));
  } else if (WEXITSTATUS(status) != 0) {
    *error = name + " failed with status " + std::to_string(WEXITSTATUS(status));
  } else if (written != Written::kDone) {
    *error = name + " ended without reading the text";
  } else {
    return Ran::kDone;
  }
  if (!said.empty()) *error += ": " + said;
  return Ran::kFailed;
}

}  // namespace

bool WaitForChild(pid_t child, int* status, std::chrono::steady_clock::time_point deadline) {
  return WaitUntil(child, status, deadline);
}

ClipboardEnvironment ClipboardEnvironment::FromProcess() {
  const char* path = std::getenv("PATH");
  ClipboardEnvironment env;
  env.waylandDisplay = Getenv("WAYLAND_DISPLAY");
  env.display = Getenv("DISPLAY");
  env.path = path ? std::string(path) : DefaultSearchPath();
  if (!env.display.empty()) env.xOwner = XOwnerBeside();
  return env;
}

bool FindClipboardTool(const ClipboardEnvironment& env, std::vector<std::string>* argv,
                       std::string* why) {
  if (!env.waylandDisplay.empty()) {
    std::string program = FindOnPath(env.path, "wl-copy");
    if (!program.empty()) {
      *argv = {program};
      return true;
    }
  }
  if (!env.display.empty()) {
    std::string program = FindOnPath(env.path, "xclip");
    if (!program.empty()) {
      *argv = {program, "-selection", "clipboard"};
      return true;
    }
    program = FindOnPath(env.path, "xsel");
    if (!program.empty()) {
      *argv = {program, "--clipboard", "--input"};
      return true;
    }
  }
  if (!env.waylandDisplay.empty() && !env.display.empty()) {
    *why = "no clipboard tool: neither wl-copy nor xclip nor xsel is on PATH";
  } else if (!env.waylandDisplay.empty()) {
    *why = "no clipboard tool: WAYLAND_DISPLAY is set but wl-copy is not on PATH";
  } else if (!env.display.empty()) {
    *why = "no clipboard tool: DISPLAY is set but neither xclip nor xsel is on PATH";
  } else {
    *why = "no clipboard: neither WAYLAND_DISPLAY nor DISPLAY is set";
  }
  return false;
}

bool PosixClipboard::SetText(const char* text) {
  error_.clear();
  if (!text) {
    error_ = "no text";
    return false;
  }
  const size_t size = std::strlen(text);
  const ClipboardEnvironment env = environment_();
  std::vector<std::string> argv;
  std::string why;
  const bool found = FindClipboardTool(env, &argv, &why);
  const bool wayland = found && BaseName(argv[0]) == "wl-copy";
  if (!env.display.empty() && !env.xOwner.empty() && !wayland) {
    // A small text is served by a child of this very process, which saves starting a program;
    // a large one by a program of its own, which holds the text alone rather than all that this
    // process holds (a long list of names) for as long as it serves. A process with threads
    // is never forked without an exec: what another thread held locked would stay so.
    const bool fork = size <= kForkedOwnerText && ProcessStatusNumber("Threads", 10, 0) == 1;
    const Ran ran = RunTool(
        {env.xOwner, kServeXClipboardOption}, "the X clipboard owner",
        fork ? [&env] { return RunXClipboardOwner(env.display.c_str()); } : std::function<int()>(),
        text, size, bound_, kXClipboardUnavailable, &error_);
    if (ran != Ran::kUnavailable) return ran == Ran::kDone;
    if (!found) {
      error_ += " (and neither xclip nor xsel is on PATH)";
      return false;
    }
    error_.clear();
  }
  if (!found) {
    error_ = why;
    return false;
  }
  return RunTool(argv, BaseName(argv[0]), nullptr, text, size, bound_, -1, &error_) == Ran::kDone;
}

PosixClipboard& HostPosixClipboard() {
  static PosixClipboard instance(ClipboardEnvironment::FromProcess);
  return instance;
}

Clipboard& HostClipboard() { return HostPosixClipboard(); }

}  // namespace listcraft
