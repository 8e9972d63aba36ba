// The `listcraft` command: the engine's own front door. Everything it touches is handed in, so a
// test runs it with string streams and services of its choosing (a fake clipboard, fake folders).
#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/services.h"
#include "settings/settings_file.h"

namespace listcraft {

/// The desktop's right-click entries (the Linux file managers); empty where there are none.
struct DesktopHooks {
  /// Writes or refreshes the entries: "Copy names", then one per name of `patternNames`, each
  /// running `program`, with `--settings settingsFile` unless that is empty (the set-up was
  /// given a settings file of its own), and "Patterns…" where the dialog program is there. Reports on `out` and `err`; true when all went well.
  std::function<bool(const std::string& program, const std::string& settingsFile,
                     const std::vector<std::string>& patternNames, std::ostream& out,
                     std::ostream& err)>
      install;
  /// Removes what `install` wrote.
  std::function<bool(std::ostream& out, std::ostream& err)> remove;
};

/// Exit codes.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the copy (or the set-up) failed
constexpr int kExitUsage = 2;   // the command line was wrong

struct CliContext {
  explicit CliContext(const Services& platform) : services(platform) {}

  /// The platform's services, in UTF-8: their files are asked for the names and the set-up's
  /// files, their clipboard takes the text without -o, their profile is the settings store.
  Services services;
  /// The user's settings file, as the top found it (FindSettingsPath); --settings FILE takes its
  /// place. An empty path: the command finds it from `services` itself.
  SettingsPath settings;
  std::istream* in = nullptr;   // names for "-"; binary
  std::ostream* out = nullptr;  // the text of -o, --list, --help, --version, the set-up's report
  std::ostream* err = nullptr;  // every complaint
  /// Turns a name as the user wrote it into the path handed to the engine; false when it
  /// cannot. Empty: names are used as written.
  std::function<bool(const std::string&, std::string*)> absolutePath;
  /// Called once before the copied text is written to `out` (the console's binary mode).
  std::function<void()> beginBinaryOutput;
  /// The right-click entries that --setup writes and --remove removes, besides the Send To
  /// entry (which a desktop with these has not).
  DesktopHooks desktop;
  /// Tells the user the outcome of a copy run with --notify (by a file manager's entry, whose
  /// messages no terminal shows); empty where no desktop can show it.
  std::function<void(const std::string& message)> notify;
  /// Why `in` cannot be read for names (standard input is a folder), or empty. Empty function:
  /// no check.
  std::function<std::string()> inputProblem;
};

/// Runs `listcraft` with `argv` (argv[0] is the program's name and is not read) and returns the
/// exit code. Nothing is written to `out` when a copy fails.
int RunListcraft(int argc, const char* const* argv, CliContext& context);

}  // namespace listcraft
