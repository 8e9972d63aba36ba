#include "cli/options.h"

#include <cstring>

#include "platform/unicode.h"

namespace listcraft {
namespace {

enum class Option {
  kPattern,
  kName,
  kStdout,
  kNul,
  kList,
  kSettings,
  kSetup,
  kRemove,
  kNotify,
  kHelp,
  kVersion
};

struct OptionInfo {
  Option option;
  char shortName;  // '\0': long form only
  const char* longName;
  bool takesValue;
};

const OptionInfo kOptions[] = {
    {Option::kPattern, 'p', "pattern", true}, {Option::kName, 'n', "name", true},
    {Option::kStdout, 'o', "stdout", false},  {Option::kNul, '0', nullptr, false},
    {Option::kList, 'l', "list", false},      {Option::kSettings, '\0', "settings", true},
    {Option::kSetup, '\0', "setup", false},   {Option::kRemove, '\0', "remove", false},
    {Option::kHelp, 'h', "help", false},      {Option::kVersion, '\0', "version", false},
    {Option::kNotify, '\0', "notify", false},
};

const OptionInfo* FindShort(char c) {
  for (const OptionInfo& info : kOptions) {
    if (info.shortName == c) return &info;
  }
  return nullptr;
}

const OptionInfo* FindLong(const std::string& name) {
  for (const OptionInfo& info : kOptions) {
    if (info.longName && name == info.longName) return &info;
  }
  return nullptr;
}

const char* ModeName(CliMode mode) {
  switch (mode) {
    case CliMode::kList:
      return "--list";
    case CliMode::kSetup:
      return "--setup";
    case CliMode::kRemove:
      return "--remove";
    case CliMode::kVersion:
      return "--version";
    default:
      return "";
  }
}

// Collects the options as they come; the checks across options run once all are seen.
class Parser {
 public:
  explicit Parser(CliOptions* options) : options_(options) {}

  bool Apply(const OptionInfo& info, const std::string& value, std::string* error) {
    if (info.option != Option::kVersion && info.option != Option::kHelp) ++others_;
    switch (info.option) {
      case Option::kPattern:
        options_->havePattern = true;
        options_->pattern = value;
        break;
      case Option::kName:
        options_->haveName = true;
        options_->name = value;
        break;
      case Option::kStdout:
        options_->toStdout = true;
        break;
      case Option::kNul:
        options_->nulSeparated = true;
        break;
      case Option::kNotify:
        options_->notify = true;
        break;
      case Option::kSettings:
        options_->haveSettings = true;
        options_->settingsFile = value;
        break;
      case Option::kHelp:
        help_ = true;
        break;
      case Option::kList:
        return SetMode(CliMode::kList, error);
      case Option::kSetup:
        return SetMode(CliMode::kSetup, error);
      case Option::kRemove:
        return SetMode(CliMode::kRemove, error);
      case Option::kVersion:
        return SetMode(CliMode::kVersion, error);
    }
    return true;
  }

  bool SetMode(CliMode mode, std::string* error) {
    if (options_->mode != CliMode::kCopy && options_->mode != mode) {
      *error =
          std::string(ModeName(options_->mode)) + " and " + ModeName(mode) + " cannot be combined";
      return false;
    }
    options_->mode = mode;
    return true;
  }

  bool Finish(std::string* error) {
    if (help_) {
      options_->mode = CliMode::kHelp;
      return true;
    }
    if (options_->haveSettings && options_->settingsFile.empty()) {
      *error = "--settings needs a file name";
      return false;
    }
    if (options_->mode == CliMode::kVersion) {
      if (others_ > 0 || !options_->operands.empty()) {
        *error = "--version takes no other argument";
        return false;
      }
      return true;
    }
    if (options_->mode != CliMode::kCopy) {
      const char* mode = ModeName(options_->mode);
      const char* clash = options_->havePattern    ? "-p"
                          : options_->haveName     ? "-n"
                          : options_->toStdout     ? "-o"
                          : options_->nulSeparated ? "-0"
                          : options_->notify       ? "--notify"
                                                   : nullptr;
      if (clash) {
        *error = std::string(clash) + " cannot be used with " + mode;
        return false;
      }
      if (!options_->operands.empty()) {
        *error = std::string(mode) + " takes no PATH";
        return false;
      }
      return true;
    }
    if (options_->havePattern && options_->haveName) {
      *error = "-p and -n cannot be combined";
      return false;
    }
    if (options_->havePattern && options_->pattern.empty()) {
      *error = "the pattern is empty";
      return false;
    }
    // Characters as the platform counts them (UTF-16 units), not the bytes of their UTF-8.
    if (Utf16Length(options_->pattern.data(), options_->pattern.size()) > kMaxPatternLength) {
      *error = "the pattern is longer than " + std::to_string(kMaxPatternLength) + " characters";
      return false;
    }
    if (options_->haveName && options_->name.empty()) {
      *error = "-n needs a pattern name";
      return false;
    }
    if (options_->operands.empty()) {
      *error = "no PATH given (use - to read the names from standard input)";
      return false;
    }
    if (sawStdin_ && options_->operands.size() > 1) {
      *error = "- (the names on standard input) cannot be combined with PATHs";
      return false;
    }
    if (options_->nulSeparated && !sawStdin_) {
      *error = "-0 is for names read from standard input (-)";
      return false;
    }
    return true;
  }

  bool AddOperand(const std::string& text, bool literal, std::string* error) {
    if (text.empty()) {
      *error = "an empty PATH names no file";
      return false;
    }
    CliOperand operand;
    operand.text = text;
    operand.fromStdin = !literal && text == "-";
    if (operand.fromStdin) {
      if (sawStdin_) {
        *error = "standard input (-) can be read only once";
        return false;
      }
      sawStdin_ = true;
    }
    options_->operands.push_back(operand);
    return true;
  }

 private:
  CliOptions* options_;
  bool help_ = false;
  bool sawStdin_ = false;
  int others_ = 0;  // options other than --version and --help
};

}  // namespace

bool ParseArguments(int argc, const char* const* argv, CliOptions* options, std::string* error) {
  *options = CliOptions();
  Parser parser(options);
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (optionsEnded || arg == "-" || arg.size() < 2 || arg[0] != '-') {
      if (!parser.AddOperand(arg, optionsEnded, error)) return false;
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg[1] == '-') {
      size_t equals = arg.find('=');
      std::string name = arg.substr(2, equals == std::string::npos ? equals : equals - 2);
      const OptionInfo* info = FindLong(name);
      if (!info) {
        *error = "unknown option --" + name;
        return false;
      }
      std::string value;
      if (info->takesValue) {
        if (equals != std::string::npos) {
          value = arg.substr(equals + 1);
        } else if (i + 1 < argc) {
          value = argv[++i];
        } else {
          *error = "--" + name + " needs a value";
          return false;
        }
      } else if (equals != std::string::npos) {
        *error = "--" + name + " takes no value";
        return false;
      }
      if (!parser.Apply(*info, value, error)) return false;
      continue;
    }
    // A bundle of short options; one that takes a value takes the rest of the bundle or the
    // next argument.
    for (size_t k = 1; k < arg.size(); ++k) {
      const OptionInfo* info = FindShort(arg[k]);
      if (!info) {
        *error = std::string("unknown option -") + arg[k];
        return false;
      }
      std::string value;
      if (info->takesValue) {
        if (k + 1 < arg.size()) {
          value = arg.substr(k + 1);
        } else if (i + 1 < argc) {
          value = argv[++i];
        } else {
          *error = std::string("-") + arg[k] + " needs a value";
          return false;
        }
        k = arg.size();
      }
      if (!parser.Apply(*info, value, error)) return false;
    }
  }
  return parser.Finish(error);
}

}  // namespace listcraft
