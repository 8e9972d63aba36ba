// The command line of listcraft on any arguments: the parse never fails to decide, gives the
// same answer twice, and what it accepts holds together (a copy has names, at most one "-",
// a pattern within its limit of characters, no empty name).
// Input: the arguments, separated by NUL bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/options.h"
#include "platform/unicode.h"

namespace {

using namespace listcraft;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

bool SameOptions(const CliOptions& a, const CliOptions& b) {
  if (a.mode != b.mode || a.havePattern != b.havePattern || a.pattern != b.pattern ||
      a.haveName != b.haveName || a.name != b.name || a.toStdout != b.toStdout ||
      a.nulSeparated != b.nulSeparated || a.haveSettings != b.haveSettings ||
      a.settingsFile != b.settingsFile || a.operands.size() != b.operands.size()) {
    return false;
  }
  for (size_t i = 0; i < a.operands.size(); ++i) {
    if (a.operands[i].text != b.operands[i].text ||
        a.operands[i].fromStdin != b.operands[i].fromStdin) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args = {"listcraft"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  if (size > 0) args.push_back(current);
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  const int argc = static_cast<int>(argv.size());

  CliOptions options;
  std::string error;
  bool ok = ParseArguments(argc, argv.data(), &options, &error);
  CliOptions again;
  std::string againError;
  Check(ParseArguments(argc, argv.data(), &again, &againError) == ok);
  Check(error == againError);
  if (!ok) {
    Check(!error.empty());
    return 0;
  }
  Check(SameOptions(options, again));
  if (options.mode == CliMode::kHelp) return 0;
  if (options.mode != CliMode::kCopy) {
    Check(options.operands.empty());
    return 0;
  }
  Check(!options.operands.empty());
  Check(!(options.havePattern && options.haveName));
  Check(!options.havePattern || !options.pattern.empty());
  Check(Utf16Length(options.pattern.data(), options.pattern.size()) <= kMaxPatternLength);
  Check(!options.haveName || !options.name.empty());
  size_t fromStdin = 0;
  for (const CliOperand& operand : options.operands) {
    Check(!operand.text.empty());
    if (operand.fromStdin) ++fromStdin;
  }
  Check(fromStdin <= 1);
  Check(fromStdin == 0 || options.operands.size() == 1);
  Check(!options.nulSeparated || fromStdin == 1);
  return 0;
}
