// The POSIX clipboard: no system call sets it, so a clipboard tool of the desktop does.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/clipboard.h"

namespace listcraft {

/// What decides which tool runs: the display variables and the program search path.
struct ClipboardEnvironment {
  std::string waylandDisplay;  // $WAYLAND_DISPLAY, empty when unset
  std::string display;         // $DISPLAY, empty when unset
  std::string path;            // $PATH; the system's default path (confstr) when unset
  /// The listcraft program that can own the X clipboard itself (kServeXClipboardOption): the
  /// one beside the running program; empty when there is none.
  std::string xOwner;
  /// The values of this process's environment now.
  static ClipboardEnvironment FromProcess();
};

/// Chooses the tool from the absolute folders of `env.path` (empty and relative entries are
/// skipped, never the current folder): `wl-copy` under Wayland (WAYLAND_DISPLAY set and wl-copy on
/// the path), else `xclip -selection clipboard` (DISPLAY set), else `xsel --clipboard --input`
/// (DISPLAY set). Fills `argv` (argv[0] the program's full path) and returns true, or returns false
/// with the reason in `why` when no tool fits.
bool FindClipboardTool(const ClipboardEnvironment& env, std::vector<std::string>* argv,
                       std::string* why);

/// Under X (DISPLAY set, and no wl-copy chosen) the text goes first to `env.xOwner`, which takes
/// the clipboard itself; when that cannot reach the X server (it ends with
/// kXClipboardUnavailable) the chosen tool gets it, and the owner's reason stands when no tool is
/// there. Either runs as follows.
/// Runs the chosen tool (no shell in between) with the text on its standard input and succeeds
/// when the tool read all of it and ended with status 0. The tool's standard output goes to
/// /dev/null and its standard error is kept for the reason, never on a pipe: wl-copy, xclip and
/// xsel leave a process behind that serves the selection, and it must not hold our pipes open.
/// The tool gets `bound` to take the text and `bound` again to end; past that it is ended with
/// every process of its group and the copy fails.
class PosixClipboard : public Clipboard {
 public:
  explicit PosixClipboard(std::function<ClipboardEnvironment()> environment,
                          std::chrono::milliseconds bound = std::chrono::seconds(5))
      : environment_(std::move(environment)), bound_(bound) {}
  bool SetText(const char* text) override;
  /// Why the last SetText failed, one line without a final newline; empty after a success.
  std::string LastError() override { return error_; }

 private:
  std::function<ClipboardEnvironment()> environment_;
  std::chrono::milliseconds bound_;
  std::string error_;
};

/// Waits for the child process `child` to end by `deadline`, with `*status` as waitpid gives
/// it; false when it has not ended by then (it is still ours to stop and wait for).
bool WaitForChild(pid_t child, int* status, std::chrono::steady_clock::time_point deadline);

/// The host's clipboard as its POSIX type, for the reason of a failure.
PosixClipboard& HostPosixClipboard();

}  // namespace listcraft
