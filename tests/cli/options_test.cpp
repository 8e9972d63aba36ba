// The command line of listcraft: what each form means, and which forms are usage errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/options.h"

namespace listcraft {
namespace {

// Runs tables of argument lists through ParseArguments and checks either the options it fills in
// or the message it gives. Parse puts a program name in front, so a case holds only what follows
// it on a command line; it works on its own copy, so the case's list stays as written. Accepted
// forms are compared field by field, with the operands flattened by Operands into one text.
// Refused forms need only a telling part of their message, and the length limit is tried from both
// sides.
bool Parse(std::vector<const char*> args, CliOptions* options, std::string* error) {
  args.insert(args.begin(), "listcraft");
  return ParseArguments(static_cast<int>(args.size()), args.data(), options, error);
}

// The operands as one text, "<stdin>" for the "-" that reads standard input.
std::string Operands(const CliOptions& options) {
  // The marker keeps two meanings of "-" apart: {"-o0", "-"} gives "<stdin>", while {"--", "-o",
  // "-", "--"} gives "-o|-|--", where "-" is a plain name. No operands give "".
  std::string all;
  for (const CliOperand& operand : options.operands) {
    if (!all.empty()) all += "|";
    all += operand.fromStdin ? "<stdin>" : operand.text;
  }
  return all;
}

// One accepted command line and all it must set. In the pointer fields nullptr means the option
// was absent, so its have flag must be false.
struct GoodCase {
  std::vector<const char*> args;
  CliMode mode;
  const char* pattern;  // nullptr: no -p
  const char* name;     // nullptr: no -n
  bool toStdout;
  bool nul;
  const char* settings;  // nullptr: no --settings
  // In the form Operands writes: joined by "|", in the order given.
  const char* operands;
};

TEST(ParseArguments, AcceptedForms) {
  // Short options may share one argument, and -p takes what is left of it or else the next
  // argument: "-o0p%e" is -o, -0 and the pattern "%e", while "-op" takes the "%e" after it. A long
  // option's value starts after the first "=", so "--pattern=%f=x" gives "%f=x". Of two -p the
  // later one counts.
  const GoodCase cases[] = {
      {{"a.txt"}, CliMode::kCopy, nullptr, nullptr, false, false, nullptr, "a.txt"},
      {{"-p", "%n\\n", "a", "b"}, CliMode::kCopy, "%n\\n", nullptr, false, false, nullptr, "a|b"},
      {{"-p%n", "a"}, CliMode::kCopy, "%n", nullptr, false, false, nullptr, "a"},
      {{"--pattern", "%f", "a"}, CliMode::kCopy, "%f", nullptr, false, false, nullptr, "a"},
      {{"--pattern=%f=x", "a"}, CliMode::kCopy, "%f=x", nullptr, false, false, nullptr, "a"},
      {{"-o0", "-"}, CliMode::kCopy, nullptr, nullptr, true, true, nullptr, "<stdin>"},
      {{"-op", "%e", "a"}, CliMode::kCopy, "%e", nullptr, true, false, nullptr, "a"},
      {{"-o0p%e", "-"}, CliMode::kCopy, "%e", nullptr, true, true, nullptr, "<stdin>"},
      {{"a", "-o", "b"}, CliMode::kCopy, nullptr, nullptr, true, false, nullptr, "a|b"},
      {{"-n", "Bare names", "a"},
       CliMode::kCopy,
       nullptr,
       "Bare names",
       false,
       false,
       nullptr,
       "a"},
      {{"--name=x", "--stdout", "a"}, CliMode::kCopy, nullptr, "x", true, false, nullptr, "a"},
      {{"-p", "%f", "-p", "%n", "a"}, CliMode::kCopy, "%n", nullptr, false, false, nullptr, "a"},
      {{"--settings", "s.ini", "a"}, CliMode::kCopy, nullptr, nullptr, false, false, "s.ini", "a"},
      {{"--settings=s.ini", "-l"}, CliMode::kList, nullptr, nullptr, false, false, "s.ini", ""},
      // A value may look like an option; "--" makes the rest names, "-" and "-o" included.
      {{"-p", "-o", "a"}, CliMode::kCopy, "-o", nullptr, false, false, nullptr, "a"},
      {{"--", "-o", "-", "--"}, CliMode::kCopy, nullptr, nullptr, false, false, nullptr, "-o|-|--"},
      {{"-l"}, CliMode::kList, nullptr, nullptr, false, false, nullptr, ""},
      {{"--list", "--list"}, CliMode::kList, nullptr, nullptr, false, false, nullptr, ""},
      {{"--setup"}, CliMode::kSetup, nullptr, nullptr, false, false, nullptr, ""},
      {{"--remove"}, CliMode::kRemove, nullptr, nullptr, false, false, nullptr, ""},
      {{"--version"}, CliMode::kVersion, nullptr, nullptr, false, false, nullptr, ""},
      // Help wins over everything that would otherwise be wrong across options.
      {{"-h"}, CliMode::kHelp, nullptr, nullptr, false, false, nullptr, ""},
      {{"--list", "a", "--help"}, CliMode::kHelp, nullptr, nullptr, false, false, nullptr, "a"},
      {{"-oh"}, CliMode::kHelp, nullptr, nullptr, true, false, nullptr, ""},
  };
  for (const GoodCase& c : cases) {
    std::string trace;
    for (const char* arg : c.args) trace += std::string(arg) + " ";
    SCOPED_TRACE(trace);
    // Fresh for each case, so no flag or operand of an earlier one can carry over.
    CliOptions options;
    std::string error;
    // Ends the whole test on a refusal, since the options of a refused line are not worth
    // comparing.
    ASSERT_TRUE(Parse(c.args, &options, &error)) << error;
    EXPECT_EQ(options.mode, c.mode);
    EXPECT_EQ(options.havePattern, c.pattern != nullptr);
    // Guards the comparison too: a std::string must not be compared with a null pointer.
    if (c.pattern) {
      EXPECT_EQ(options.pattern, c.pattern);
    }
    EXPECT_EQ(options.haveName, c.name != nullptr);
    if (c.name) {
      EXPECT_EQ(options.name, c.name);
    }
    EXPECT_EQ(options.toStdout, c.toStdout);
    EXPECT_EQ(options.nulSeparated, c.nul);
    EXPECT_EQ(options.haveSettings, c.settings != nullptr);
    if (c.settings) {
      EXPECT_EQ(options.settingsFile, c.settings);
    }
    EXPECT_EQ(Operands(options), c.operands);
  }
}

// One command line that must be refused.
struct BadCase {
  std::vector<const char*> args;
  const char* reason;  // a part of the message
};

TEST(ParseArguments, UsageErrors) {
  // One character over the limit of 255, and below it the longest pattern still allowed.
  std::string longPattern(256, 'x');
  std::string longestPattern(255, 'x');
  // A pattern's length is counted in characters (UTF-16 units): 255 of "日" are 765 bytes.
  std::string longJapanese, longestJapanese;
  // Three UTF-8 bytes but one UTF-16 unit, so a limit counted in bytes would already refuse the
  // 86th (258 bytes).
  for (int i = 0; i < 255; ++i) longestJapanese += "\xE6\x97\xA5";
  longJapanese = longestJapanese + "\xE6\x97\xA5";
  // The table keeps bare pointers from c_str(), so the long patterns must be complete before it
  // and outlive it.
  const BadCase cases[] = {
      {{}, "no PATH"},
      {{"-o"}, "no PATH"},
      {{"-x", "a"}, "unknown option -x"},
      {{"-ox", "a"}, "unknown option -x"},
      {{"--patern", "%f", "a"}, "unknown option --patern"},
      {{"a", "-p"}, "-p needs a value"},
      {{"a", "--name"}, "--name needs a value"},
      {{"--stdout=yes", "a"}, "--stdout takes no value"},
      {{"-p", "", "a"}, "the pattern is empty"},
      {{"-p", longPattern.c_str(), "a"}, "longer than 255"},
      {{"-p", longJapanese.c_str(), "a"}, "longer than 255"},
      {{"-n", "", "a"}, "-n needs a pattern name"},
      {{"-p", "%f", "-n", "x", "a"}, "-p and -n cannot be combined"},
      {{"-", "-"}, "only once"},
      {{""}, "an empty PATH names no file"},
      {{"a", "", "b"}, "an empty PATH names no file"},
      {{"--", ""}, "an empty PATH names no file"},
      {{"--settings=", "a"}, "--settings needs a file name"},
      {{"-l", "--setup"}, "--list and --setup cannot be combined"},
      {{"--remove", "--version"}, "--remove and --version cannot be combined"},
      {{"-l", "a"}, "--list takes no PATH"},
      {{"--setup", "-o"}, "-o cannot be used with --setup"},
      {{"--list", "-p", "%f"}, "-p cannot be used with --list"},
      {{"--remove", "-n", "x"}, "-n cannot be used with --remove"},
      {{"-l0"}, "-0 cannot be used with --list"},
      {{"-0", "a"}, "-0 is for names read from standard input"},
      // Standard input stands for all the names, and --version for the whole command line.
      {{"a", "-", "b"}, "cannot be combined with PATHs"},
      {{"-", "a"}, "cannot be combined with PATHs"},
      {{"--version", "a"}, "--version takes no other argument"},
      {{"-o", "--version"}, "--version takes no other argument"},
      {{"--version", "--settings", "s.ini"}, "--version takes no other argument"},
  };
  for (const BadCase& c : cases) {
    std::string trace;
    for (const char* arg : c.args) trace += std::string(arg) + " ";
    SCOPED_TRACE(trace);
    CliOptions options;
    std::string error;
    // Unlike the accepted forms, a failure here lets the remaining cases run.
    EXPECT_FALSE(Parse(c.args, &options, &error));
    // The message starts empty for each case, so a match can only come from this parse. Matching a
    // part leaves the rest of the wording free to change.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // The other side of the limit: exactly 255 characters pass, in one-byte and in three-byte
  // letters. Together with the refusals of 256 above, this pins the limit to the character.
  for (const std::string& longest : {longestPattern, longestJapanese}) {
    CliOptions options;
    std::string error;
    EXPECT_TRUE(Parse({"-p", longest.c_str(), "a"}, &options, &error)) << error;
  }
}

}  // namespace
}  // namespace listcraft
