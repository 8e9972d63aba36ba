// The command line of `listcraft`: what the user asked for, checked before anything runs.
#pragma once

#include <string>
#include <vector>

namespace listcraft {

enum class CliMode { kCopy, kList, kSetup, kRemove, kHelp, kVersion };

/// One PATH operand, or the "-" that stands for the names read from standard input.
struct CliOperand {
  std::string text;
  bool fromStdin = false;
};

struct CliOptions {
  CliMode mode = CliMode::kCopy;
  bool havePattern = false;
  std::string pattern;  // -p: as written in the settings file, escapes as two characters
  bool haveName = false;
  std::string name;           // -n: a named pattern of the settings file
  bool toStdout = false;      // -o
  bool nulSeparated = false;  // -0: standard input holds NUL-separated names
  bool notify = false;        // --notify: tell the outcome of the copy in a notification too
  bool haveSettings = false;
  std::string settingsFile;  // --settings
  std::vector<CliOperand> operands;
};

/// The longest pattern a caller holds (a 256-byte buffer).
constexpr size_t kMaxPatternLength = 255;

/// Parses `argv[1]` to `argv[argc - 1]`. Options and operands may be mixed; "--" ends the
/// options; short options may be bundled ("-o0", "-op%n"); a value may be joined ("-p%n",
/// "--pattern=%n") or follow as the next argument; a repeated option keeps its last value.
/// "-h"/"--help" anywhere wins over everything else. Returns false with a one-line reason in
/// `error` for a usage error (unknown option, missing value, no PATH, conflicting options).
bool ParseArguments(int argc, const char* const* argv, CliOptions* options, std::string* error);

}  // namespace listcraft
