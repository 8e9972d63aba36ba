#include "cli/command.h"

#include <vector>

#include "cli/names.h"
#include "cli/options.h"
#include "cli/usage.h"
#include "engine/copy.h"
#include "platform/text.h"
#include "settings/pattern_table.h"
#include "settings/settings_file.h"
#include "settings/user_setup.h"

namespace listcraft {
namespace {

// Keeps the text for standard output instead of a clipboard.
class TextSink : public Clipboard {
 public:
  bool SetText(const char* text) override {
    text_ = text;
    return true;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

class Command {
 public:
  explicit Command(CliContext& context) : c_(context) {}

  int Run(int argc, const char* const* argv) {
    CliOptions options;
    std::string error;
    if (!ParseArguments(argc, argv, &options, &error)) return Usage(error);
    switch (options.mode) {
      case CliMode::kHelp:
        WriteHelp(*c_.out, GetSettingsPath(c_.services));
        return kExitOk;
      case CliMode::kVersion:
        WriteVersion(*c_.out);
        return kExitOk;
      default:
        break;
    }
    if (options.haveSettings) {
      std::string path;
      if (!MakeAbsolute(options.settingsFile, &path)) {
        return Usage("cannot make an absolute path of '" + options.settingsFile + "'");
      }
      if (path.size() >= kMaxPath) {
        return Usage("the settings file's path is longer than " + std::to_string(kMaxPath - 1) +
                     " characters");
      }
      SetSettingsPath(path.c_str());
    }
    readPath_ = GetSettingsPath(c_.services);
    if (!options.haveSettings && (options.mode == CliMode::kList || options.mode == CliMode::kCopy))
      UseSampleWithoutUserFile();
    switch (options.mode) {
      case CliMode::kList:
        return List();
      case CliMode::kSetup:
        return Setup();
      case CliMode::kRemove:
        return Remove();
      default:
        return Copy(options);
    }
  }

 private:
  int Usage(const std::string& message) {
    *c_.err << "listcraft: " << message << "\nTry 'listcraft --help' for more information.\n";
    return kExitUsage;
  }
  int Fail(const std::string& message) {
    *c_.err << "listcraft: " << message << "\n";
    return kExitFailed;
  }

  bool MakeAbsolute(const std::string& name, std::string* path) {
    if (!c_.absolutePath) {
      *path = name;
      return true;
    }
    return c_.absolutePath(name, path);
  }

  // A user who has not run --setup yet has no settings file: the patterns, the default pattern
  // included, are then read from the sample beside the program, which is never written.
  void UseSampleWithoutUserFile() {
    if (c_.services.files.GetAttributes(readPath_.c_str()) != kInvalidFileAttributes) return;
    char module[kMaxPath];
    size_t length = c_.services.folders.GetModulePath(c_.services.module, module, sizeof module);
    std::string folder(module, length);
    size_t cut = folder.find_last_of(c_.services.pathStyle == PathStyle::kWindows ? "\\/" : "/");
    if (length == 0 || cut == std::string::npos) return;
    std::string sample = folder.substr(0, cut + 1) + "sample.ini";
    if (c_.services.files.GetAttributes(sample.c_str()) == kInvalidFileAttributes) return;
    readPath_ = sample;
    fromSample_ = true;
  }
  // Says where the patterns came from when that is not the user's own file.
  std::string SampleNote() const {
    if (!fromSample_) return "";
    return std::string("; there is no settings file ") + GetSettingsPath(c_.services) +
           " yet, so these come from the sample " + readPath_ +
           " (read-only): 'listcraft --setup' makes it your own";
  }

  int List() {
    PatternTable table;
    SettingsFile settings(c_.services, readPath_.c_str());
    LoadPatterns(settings, table);
    for (int32_t i = 0; i < table.GetCount(); ++i) {
      *c_.out << table.GetName(i) << '\t' << table.GetFormat(i) << '\n';
    }
    if (table.GetCount() == 0) {
      *c_.err << "listcraft: no named patterns in " << settings.Path() << "\n";
    } else if (fromSample_) {
      *c_.err << "listcraft: note" << SampleNote() << "\n";
    }
    c_.out->flush();
    return *c_.out ? kExitOk : Fail("cannot write to standard output");
  }

  // The pattern to copy with, cut to what a pattern buffer holds as every caller does; or the
  // exit code of a failure in `code`.
  bool ChoosePattern(const CliOptions& options, std::string* pattern, int* code) {
    if (options.havePattern) {
      *pattern = options.pattern;
      return true;
    }
    SettingsFile settings(c_.services, readPath_.c_str());
    if (options.haveName) {
      PatternTable table;
      LoadPatterns(settings, table);
      for (int32_t i = 0; i < table.GetCount(); ++i) {
        if (EqualsAsciiNoCase(table.GetName(i), options.name.c_str())) {
          *pattern = std::string(table.GetFormat(i)).substr(0, kMaxPatternLength);
          if (pattern->empty()) {
            *code = Fail("the pattern '" + std::string(table.GetName(i)) + "' is empty");
            return false;
          }
          return true;
        }
      }
      std::string message = "no pattern named '" + options.name + "' in " + settings.Path();
      if (table.GetCount() == 0) {
        message += "; it has no named patterns";
      } else {
        message += "; the named patterns are:";
        for (int32_t i = 0; i < table.GetCount(); ++i)
          message += "\n  " + std::string(table.GetName(i));
      }
      if (fromSample_) message += "\n" + SampleNote().substr(2);
      *code = Usage(message);
      return false;
    }
    char buffer[kPatternBuffer];
    settings.ReadDefaultPattern(
        buffer, sizeof buffer,
        c_.services.pathStyle == PathStyle::kPosix ? kPosixDefaultPattern : kDefaultPattern);
    *pattern = buffer;
    if (pattern->empty()) {
      *code = Fail(std::string("the DefaultPattern setting of ") + settings.Path() + " is empty");
      return false;
    }
    return true;
  }

  // The names in the order of the arguments, "-" replaced by the names of standard input, each
  // made absolute. Paths that do not fit a path buffer are refused rather than cut, since a cut
  // path may name another file.
  bool CollectNames(const CliOptions& options, std::vector<std::string>* given,
                    std::vector<std::string>* paths, int* code) {
    for (const CliOperand& operand : options.operands) {
      if (!operand.fromStdin) {
        given->push_back(operand.text);
        continue;
      }
      if (!ReadNames(*c_.in, options.nulSeparated, given)) {
        *code = Fail("cannot read the names from standard input");
        return false;
      }
    }
    if (given->empty()) {
      *code = Fail("no names on standard input");
      return false;
    }
    bool ok = true;
    for (const std::string& name : *given) {
      std::string path;
      if (!MakeAbsolute(name, &path)) {
        *c_.err << "listcraft: cannot make an absolute path of '" << name << "'\n";
        ok = false;
      } else if (path.size() >= kMaxPath) {
        *c_.err << "listcraft: '" << name << "' is longer than " << (kMaxPath - 1)
                << " characters\n";
        ok = false;
      }
      paths->push_back(path);
    }
    if (!ok) *code = kExitFailed;
    return ok;
  }

  int Copy(const CliOptions& options) {
    std::string pattern;
    int code = kExitOk;
    if (!ChoosePattern(options, &pattern, &code)) return code;
    std::vector<std::string> given;
    std::vector<std::string> paths;
    if (!CollectNames(options, &given, &paths, &code)) return code;

    VectorDropList drop(paths);
    TextSink sink;
    const Services target = options.toStdout ? c_.services.WithClipboard(sink) : c_.services;
    if (!CopyFileNames(target, drop, pattern.c_str())) return ExplainFailure(options, given, paths);
    if (!options.toStdout) return kExitOk;
    if (c_.beginBinaryOutput) c_.beginBinaryOutput();
    c_.out->write(sink.text().data(), static_cast<std::streamsize>(sink.text().size()));
    c_.out->flush();
    return *c_.out ? kExitOk : Fail("cannot write to standard output");
  }

  // The engine only answers false: find out why, naming every name that cannot be read.
  int ExplainFailure(const CliOptions& options, const std::vector<std::string>& given,
                     const std::vector<std::string>& paths) {
    bool named = false;
    for (size_t i = 0; i < paths.size(); ++i) {
      if (c_.services.files.GetAttributes(paths[i].c_str()) == kInvalidFileAttributes) {
        *c_.err << "listcraft: cannot find '" << given[i] << "'\n";
        named = true;
      }
    }
    if (named) return kExitFailed;
    if (options.toStdout) return Fail("the copy failed (out of memory?)");
    std::string why = c_.clipboardError ? c_.clipboardError() : "";
    if (why.empty()) return Fail("the copy failed (out of memory?)");
    return Fail(why + " (-o writes the text to standard output instead)");
  }

  int Setup() {
    const char* settingsPath = GetSettingsPath(c_.services);
    SetupOutcome outcome = RunUserSetup(c_.services, settingsPath);
    bool ok = true;
    switch (outcome.sendTo) {
      case SetupOutcome::Step::kCreated:
        *c_.out << "created the Send To entry " << outcome.sendToEntry << "\n";
        break;
      case SetupOutcome::Step::kExisted:
        *c_.out << "the Send To entry " << outcome.sendToEntry << " exists already\n";
        break;
      default:
        ok = false;
        if (outcome.sendToEntry.empty()) {
          *c_.err << "listcraft: no Send To folder: no Send To entry made\n";
        } else {
          *c_.err << "listcraft: could not create the Send To entry " << outcome.sendToEntry
                  << "\n";
        }
    }
    switch (outcome.settings) {
      case SetupOutcome::Step::kCreated:
        *c_.out << "created the settings file " << outcome.settingsFile
                << " from sample.ini and newpatterns.ini\n";
        break;
      case SetupOutcome::Step::kExisted:
        *c_.out << "the settings file " << outcome.settingsFile
                << " exists already; no new patterns to merge\n";
        break;
      case SetupOutcome::Step::kMerged:
        *c_.out << "merged the new patterns of newpatterns.ini into the settings file "
                << outcome.settingsFile << "\n";
        break;
      default:
        ok = false;
        if (!outcome.failedFolder.empty()) {
          *c_.err << "listcraft: could not create the folder " << outcome.failedFolder
                  << " for the settings file\n";
        } else {
          *c_.err << "listcraft: could not create the settings file "
                  << (outcome.settingsFile.empty() ? settingsPath : outcome.settingsFile)
                  << " (is sample.ini beside the program?)\n";
        }
    }
    c_.out->flush();
    return ok ? kExitOk : kExitFailed;
  }

  int Remove() {
    SetupOutcome outcome = RunUserRemoval(c_.services);
    if (outcome.sendTo == SetupOutcome::Step::kRemoved) {
      *c_.out << "removed the Send To entry " << outcome.sendToEntry << "\n";
    } else if (!outcome.sendToEntry.empty() &&
               c_.services.files.GetAttributes(outcome.sendToEntry.c_str()) !=
                   kInvalidFileAttributes) {
      return Fail("could not remove the Send To entry " + outcome.sendToEntry);
    } else if (outcome.sendToEntry.empty()) {
      *c_.out << "no Send To folder: nothing to remove\n";
    } else {
      *c_.out << "no Send To entry to remove at " << outcome.sendToEntry << "\n";
    }
    *c_.out << "the settings file " << GetSettingsPath(c_.services) << " is kept\n";
    c_.out->flush();
    return kExitOk;
  }

  CliContext& c_;
  std::string readPath_;     // the file the patterns are read from
  bool fromSample_ = false;  // readPath_ is the sample: the user has no settings file
};

}  // namespace

int RunListcraft(int argc, const char* const* argv, CliContext& context) {
  return Command(context).Run(argc, argv);
}

}  // namespace listcraft
