// The `listcraft` command: the engine's own front door. Everything it touches is handed in, so a
// test runs it with string streams and services of its choosing (a fake clipboard, fake folders).
#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>

#include "platform/services.h"

namespace listcraft {

/// Exit codes.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the copy (or the set-up) failed
constexpr int kExitUsage = 2;   // the command line was wrong

struct CliContext {
  explicit CliContext(const Services& platform) : services(platform) {}

  /// The platform's services; their clipboard takes the text without -o, their module is the
  /// one whose folder holds sample.ini and newpatterns.ini.
  Services services;
  std::istream* in = nullptr;   // names for "-"; binary
  std::ostream* out = nullptr;  // the text of -o, --list, --help, --version, the set-up's report
  std::ostream* err = nullptr;  // every complaint
  /// Why the services' clipboard refused the last text; may be empty.
  std::function<std::string()> clipboardError;
  /// Turns a name as the user wrote it into the path handed to the engine; false when it
  /// cannot. Empty: names are used as written.
  std::function<bool(const std::string&, std::string*)> absolutePath;
  /// Called once before the copied text is written to `out` (the console's binary mode).
  std::function<void()> beginBinaryOutput;
};

/// Runs `listcraft` with `argv` (argv[0] is the program's name and is not read) and returns the
/// exit code. Nothing is written to `out` when a copy fails.
int RunListcraft(int argc, const char* const* argv, CliContext& context);

}  // namespace listcraft
