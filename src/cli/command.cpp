#include "cli/command.h"

#include <cstring>
#include <sstream>
#include <vector>

#include "cli/names.h"
#include "cli/options.h"
#include "cli/usage.h"
#include "engine/copy.h"
#include "platform/text.h"
#include "platform/unicode.h"
#include "settings/pattern_table.h"
#include "settings/settings_file.h"
#include "settings/user_setup.h"

namespace listcraft {
namespace {

// Bytes of a name that a message quotes.
constexpr size_t kQuotedNameBytes = 1024;

// `name` in quotes for a message: whole when it is at most kQuotedNameBytes long, else its start
// (cut on a character boundary) and its length, so that a line of 100 MB on standard input gives
// a line of a message, not 100 MB of one.
std::string QuotedName(const char* name, size_t length) {
  if (length <= kQuotedNameBytes) return "'" + std::string(name, length) + "'";
  return "'" + std::string(name, Utf8Prefix(name, length, kQuotedNameBytes)) + "...' (" +
         std::to_string(length) + " bytes)";
}

class Command {
 public:
  explicit Command(CliContext& context) : c_(context) {}

  int Run(int argc, const char* const* argv) {
    CliOptions options;
    std::string error;
    if (!ParseArguments(argc, argv, &options, &error)) return Usage(error);
    switch (options.mode) {
      case CliMode::kHelp:
        WriteHelp(*c_.out, SettingsPathOf().c_str());
        return Written();
      case CliMode::kVersion:
        WriteVersion(*c_.out);
        return Written();
      default:
        break;
    }
    if (options.haveSettings) {
      std::string path;
      if (!MakeAbsolute(options.settingsFile, &path)) {
        return Usage("cannot make an absolute path of '" + options.settingsFile + "'");
      }
      const SettingsPath named = NamedSettingsPath(c_.services, path);
      if (!named.whole) {
        return Usage("the settings file's path is longer than " + LimitText());
      }
      c_.settings = named;
      namedSettings_ = path;
    }
    readPath_ = SettingsPathOf();
    pathCut_ = !c_.settings.whole;
    if (!options.haveSettings && !pathCut_ &&
        (options.mode == CliMode::kList || options.mode == CliMode::kCopy))
      UseSampleWithoutUserFile();
    switch (options.mode) {
      case CliMode::kList:
        return List();
      case CliMode::kSetup:
        return Setup();
      case CliMode::kRemove:
        return Remove();
      default:
        // Only the menus' entries ask, and -o puts nothing on the clipboard to tell of.
        return c_.notify && options.notify && !options.toStdout ? CopyAndNotify(options)
                                                                : Copy(options);
    }
  }

 private:
  // The copy, its outcome also told in a notification: "Copied 3 names", or what went wrong.
  int CopyAndNotify(const CliOptions& options) {
    std::ostringstream messages;
    std::ostream* err = c_.err;
    c_.err = &messages;
    int code = Copy(options);
    c_.err = err;
    *err << messages.str();
    if (code == kExitOk) {
      size_t n = names_.Count();
      c_.notify("Copied " + std::to_string(n) + (n == 1 ? " name" : " names"));
      return code;
    }
    std::string text;
    std::istringstream lines(messages.str());
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("Try 'listcraft --help'", 0) == 0) continue;
      if (line.rfind("listcraft: ", 0) == 0) line.erase(0, 11);
      text += (text.empty() ? "" : "\n") + line;
    }
    c_.notify(text.empty() ? "The copy failed" : text);
    return code;
  }

  // The user's settings path: the one the top found or --settings named, else found here.
  const std::string& SettingsPathOf() {
    if (c_.settings.path.empty()) c_.settings = FindSettingsPath(c_.services);
    return c_.settings.path;
  }

  // The platform's limit of a path, in words.
  std::string LimitText() const {
    return c_.services.pathStyle == PathStyle::kPosix
               ? std::to_string(kMaxPosixNameBytes) + " bytes"
               : std::to_string(kMaxWindowsNameUnits) + " characters";
  }

  // The exit code once all output is written: a failure when it could not be (a full device).
  int Written() {
    c_.out->flush();
    return *c_.out ? kExitOk : Fail("cannot write to standard output");
  }

  int Usage(const std::string& message) {
    *c_.err << "listcraft: " << message << "\nTry 'listcraft --help' for more information.\n";
    return kExitUsage;
  }
  int Fail(const std::string& message) {
    // One write for the line: a console (Wine's, at least) shows the space at the end of a
    // write of its own as a cursor move, not as a character.
    *c_.err << ("listcraft: " + message + "\n");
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
    // A file that is there but cannot be read (a dangling link) is reported, not replaced.
    std::string why;
    if (c_.services.profile.CheckFile(readPath_.c_str(), &why) == Profile::FileState::kUnusable)
      return;
    const ShippedFiles shipped = FindShippedFiles(c_.services);
    if (shipped.folder.empty()) {
      sampleMissing_ = shipped.places.empty() ? "beside this program (its own path cannot be had)"
                                              : "in " + shipped.PlacesText();
      return;
    }
    const std::string sample = shipped.folder + "sample.ini";
    readPath_ = sample;
    fromSample_ = true;
  }
  // The note that there are no patterns because sample.ini is missing, or empty.
  std::string SampleMissingNote() const {
    if (sampleMissing_.empty()) return "";
    return "; sample.ini, read until 'listcraft --setup' makes a settings file of your own, is "
           "missing: there is none " +
           sampleMissing_;
  }
  // Says where the patterns came from when that is not the user's own file.
  std::string SampleNote() const {
    if (!fromSample_) return "";
    return std::string("there is no settings file ") + c_.settings.path +
           " yet, so these come from the sample " + readPath_ +
           " (read-only): 'listcraft --setup' makes it your own";
  }

  // A settings path too long for the platform would name another file, cut: every command
  // that reads or writes the settings file refuses it, rather than read one file and set up
  // another.
  bool CheckSettingsPath(int* code) {
    if (!pathCut_) return true;
    const bool posix = c_.services.pathStyle == PathStyle::kPosix;
    *code = Fail("the settings file's path would be longer than " + LimitText() +
                 ", so it cannot be used (" +
                 (posix ? "is XDG_CONFIG_HOME" : "is the application-data folder") +
                 " too long?); name a settings file with --settings FILE");
    return false;
  }

  // A settings file that is there but cannot be read (a folder, a pipe, a link to nothing or
  // in a loop, no permission) is a failure naming its cause; a missing one reads as empty.
  bool CheckSettings(const SettingsFile& settings, int* code) {
    if (!CheckSettingsPath(code)) return false;
    std::string why;
    if (settings.profile().CheckFile(settings.Path(), &why) != Profile::FileState::kUnusable)
      return true;
    *code = Fail("cannot read the settings file " + std::string(settings.Path()) + ": " + why);
    return false;
  }

  // The named patterns as a load reads them, with a warning when the section holds more; false,
  // with the exit code in `code`, when the file could not be read after all (another process
  // took it for itself since CheckSettings) or memory ran out.
  bool LoadNamedPatterns(const SettingsFile& settings, PatternTable* table, int* code) {
    LoadReport report;
    if (!LoadPatterns(settings, *table, &report)) {
      *code = Fail("cannot read the settings file " + std::string(settings.Path()) + ": " +
                   report.problem);
      return false;
    }
    if (report.longestUnread > kPatternSectionRead - 2) {
      *c_.err << "listcraft: warning: a line of " << report.longestUnread
              << " bytes in the Patterns section of " << settings.Path() << " is longer than the "
              << kPatternSectionRead
              << " bytes that are read; it and the lines after it are not read\n";
    } else if (report.sectionLines > report.readLines) {
      *c_.err << "listcraft: warning: the Patterns section of " << settings.Path() << " holds "
              << report.sectionLines << " lines; only the first " << report.readLines
              << " are read (the first " << kPatternSectionRead << " bytes)\n";
    }
    return true;
  }

  int List() {
    PatternTable table;
    SettingsFile settings(c_.services, readPath_.c_str());
    int code = kExitOk;
    if (!CheckSettings(settings, &code)) return code;
    if (!LoadNamedPatterns(settings, &table, &code)) return code;
    for (int32_t i = 0; i < table.GetCount(); ++i) {
      *c_.out << table.GetName(i) << '\t' << table.GetFormat(i) << '\n';
    }
    if (table.GetCount() == 0 && !sampleMissing_.empty()) {
      return Fail("there is no settings file " + std::string(settings.Path()) + " yet" +
                  SampleMissingNote());
    } else if (table.GetCount() == 0) {
      *c_.err << "listcraft: no named patterns in " << std::string(settings.Path()) << "\n";
    } else if (fromSample_) {
      *c_.err << "listcraft: note: " << SampleNote() << "\n";
    }
    c_.out->flush();
    return *c_.out ? kExitOk : Fail("cannot write to standard output");
  }

  // The pattern to copy with (a stored one as the store hands it out for a copy), or the exit
  // code of a failure in `code`.
  bool ChoosePattern(const CliOptions& options, std::string* pattern, int* code) {
    if (options.havePattern) {
      *pattern = options.pattern;
      return true;
    }
    SettingsFile settings(c_.services, readPath_.c_str());
    if (!CheckSettings(settings, code)) return false;
    if (options.haveName) {
      PatternTable table;
      if (!LoadNamedPatterns(settings, &table, code)) return false;
      for (int32_t i = 0; i < table.GetCount(); ++i) {
        const std::string name = table.GetName(i);
        if (EqualsAsciiNoCase(name.c_str(), options.name.c_str())) {
          *pattern = table.GetPattern(i);
          if (pattern->empty()) {
            *code = Fail("the pattern '" + name + "' is empty");
            return false;
          }
          return true;
        }
      }
      std::string message =
          "no pattern named '" + options.name + "' in " + std::string(settings.Path());
      if (table.GetCount() == 0 && !sampleMissing_.empty()) {
        message += ", which is not there yet" + SampleMissingNote();
      } else if (table.GetCount() == 0) {
        message += "; it has no named patterns";
      } else {
        message += "; the named patterns are:";
        for (int32_t i = 0; i < table.GetCount(); ++i)
          message += std::string("\n  ") + table.GetName(i);
      }
      if (fromSample_) message += "\n" + SampleNote();
      *code = Usage(message);
      return false;
    }
    *pattern = settings.DefaultPattern();
    if (pattern->empty()) {
      *code = Fail("the DefaultPattern setting of " + std::string(settings.Path()) + " is empty");
      return false;
    }
    return true;
  }

  // The names in the order of the arguments, or those of standard input, each made absolute:
  // a POSIX name already written as an absolute path is used as it is, any other gets its
  // absolute form in `paths_`. Paths that do not fit a path buffer are refused rather than
  // cut, since a cut path may name another file.
  bool CollectNames(const CliOptions& options, int* code) {
    for (const CliOperand& operand : options.operands) {
      if (!operand.fromStdin) {
        names_.Add(operand.text);
        continue;
      }
      std::string problem = c_.inputProblem ? c_.inputProblem() : "";
      if (!problem.empty()) {
        *code = Fail("cannot read the names from standard input: " + problem);
        return false;
      }
      switch (names_.Read(*c_.in, options.nulSeparated)) {
        case NamesRead::kRead:
          break;
        case NamesRead::kNulInLine:
          *code = Usage(
              "standard input holds a NUL byte, which no line-separated name can hold; for "
              "NUL-separated names (find -print0) add -0");
          return false;
        default:
          *code = Fail("cannot read the names from standard input");
          return false;
      }
    }
    if (names_.Count() == 0) {
      *code = Fail("no names on standard input");
      return false;
    }
    if (!c_.absolutePath) return true;  // every name used as given
    // pathStarts_ stays empty while every name is used as given, as most lists are.
    auto differs = [&](size_t i) {
      if (pathStarts_.empty()) pathStarts_.assign(names_.Count(), NameDropList::kAsGiven);
      pathStarts_[i] = paths_.size();
    };
    bool ok = true;
    if (c_.services.pathStyle == PathStyle::kPosix) {
      // Only the names not written as AbsolutePosixPath writes them change.
      std::string cwd;
      for (size_t i : names_.NotNormalPosix()) {
        if (cwd.empty() && !MakeAbsolute(".", &cwd)) {
          *c_.err << "listcraft: cannot find the current folder\n";
          *code = kExitFailed;
          return false;
        }
        differs(i);
        AppendAbsolutePosixPath(cwd.data(), cwd.size(), names_.Name(i), names_.Length(i), &paths_);
        paths_.push_back('\0');
      }
      return true;
    }
    for (size_t i = 0; i < names_.Count(); ++i) {
      const char* name = names_.Name(i);
      std::string path;
      if (!MakeAbsolute(name, &path)) {
        *c_.err << "listcraft: cannot make an absolute path of " +
                       QuotedName(name, names_.Length(i)) + "\n";
        ok = false;
        continue;
      }
      differs(i);
      paths_.insert(paths_.end(), path.begin(), path.end());
      paths_.push_back('\0');
    }
    if (!ok) *code = kExitFailed;
    return ok;
  }

  int Copy(const CliOptions& options) {
    std::string pattern;
    int code = kExitOk;
    if (!ChoosePattern(options, &pattern, &code)) return code;
    if (!CollectNames(options, &code)) return code;
    NameDropList drop(names_, paths_, pathStarts_, 0, names_.Count());
    CopyFailure failure;
    if (!options.toStdout) {
      return CopyFileNames(c_.services, drop, pattern.c_str(), &failure) ? kExitOk
                                                                         : Explain(failure);
    }
    GrowingText text;
    if (!AppendFileNames(c_.services, drop, pattern.c_str(), &text, &failure)) {
      return Explain(failure);
    }
    if (c_.beginBinaryOutput) c_.beginBinaryOutput();
    c_.out->write(text.data(), static_cast<std::streamsize>(text.size()));
    c_.out->flush();
    return *c_.out ? kExitOk : Fail("cannot write to standard output");
  }

  // The engine's reason for a failed copy, in words.
  int Explain(const CopyFailure& failure) {
    const std::string name =
        failure.index < names_.Count()
            ? QuotedName(names_.Name(failure.index), names_.Length(failure.index))
            : "''";
    switch (failure.kind) {
      case CopyFailure::Kind::kNameTooLong:
        // Refused rather than cut into the name of another file.
        return Fail(name + " is longer than " + LimitText());
      case CopyFailure::Kind::kUnreadable:
        return Fail("cannot find " + name);
      case CopyFailure::Kind::kClipboard:
        if (failure.why.empty()) return Fail("the copy failed (out of memory?)");
        return Fail(failure.why + " (-o writes the text to standard output instead)");
      default:
        return Fail("the copy failed (out of memory?)");
    }
  }

  int Setup() {
    int code = kExitOk;
    if (!CheckSettingsPath(&code)) return code;
    const char* settingsPath = c_.settings.path.c_str();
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
        // A desktop with right-click entries of its own has no Send To folder.
        if (c_.desktop.install && outcome.sendToEntry.empty()) break;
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
                  << " for the settings file";
          if (!outcome.settingsProblem.empty()) *c_.err << ": " << outcome.settingsProblem;
          *c_.err << "\n";
        } else {
          *c_.err << (outcome.mergeFailed ? "listcraft: could not merge into the settings file "
                                          : "listcraft: could not create the settings file ")
                  << (outcome.settingsFile.empty() ? settingsPath : outcome.settingsFile);
          if (!outcome.settingsProblem.empty()) *c_.err << ": " << outcome.settingsProblem;
          *c_.err << "\n";
        }
    }
    if (c_.desktop.install && !ok) {
      // Entries would run patterns that the user does not have: none are made.
      *c_.err << "listcraft: the set-up failed, so no right-click entries were made\n";
    } else if (c_.desktop.install) {
      ok = InstallDesktopEntries(outcome);
    }
    c_.out->flush();
    return ok ? kExitOk : kExitFailed;
  }

  // The right-click entries for the named patterns of the user's settings file, as it is after
  // the set-up (the sample's when there is none).
  bool InstallDesktopEntries(const SetupOutcome& outcome) {
    std::string path = outcome.settingsFile.empty() ? c_.settings.path : outcome.settingsFile;
    if (c_.services.files.GetAttributes(path.c_str()) == kInvalidFileAttributes) {
      readPath_ = path;
      UseSampleWithoutUserFile();
      path = readPath_;
    }
    PatternTable table;
    int code = kExitOk;
    if (!LoadNamedPatterns(SettingsFile(c_.services, path.c_str()), &table, &code)) {
      // Entries without the user's patterns would take away the ones that are there.
      *c_.err << "listcraft: no right-click entries made\n";
      return false;
    }
    std::vector<std::string> names;
    for (int32_t i = 0; i < table.GetCount(); ++i) names.push_back(table.GetName(i));
    char program[kMaxModulePath];
    size_t length = c_.services.folders.GetModulePath(c_.services.module, program, sizeof program);
    if (length == 0 || length >= sizeof program - 1) {
      *c_.err << "listcraft: cannot find this program's own path: no right-click entries made\n";
      return false;
    }
    return c_.desktop.install(std::string(program, length), namedSettings_, names, *c_.out,
                              *c_.err);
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
      if (!c_.desktop.remove) *c_.out << "no Send To folder: nothing to remove\n";
    } else {
      *c_.out << "no Send To entry to remove at " << outcome.sendToEntry << "\n";
    }
    bool ok = !c_.desktop.remove || c_.desktop.remove(*c_.out, *c_.err);
    if (!pathCut_) *c_.out << "the settings file " << c_.settings.path << " is kept\n";
    c_.out->flush();
    return ok ? kExitOk : kExitFailed;
  }

  CliContext& c_;
  NameList names_;                  // the names as given
  std::vector<char> paths_;         // the absolute forms that differ from them, NUL-ended
  std::vector<size_t> pathStarts_;  // per name: an offset into paths_, or kAsGiven; or empty
  std::string readPath_;            // the file the patterns are read from
  std::string namedSettings_;       // the absolute path of --settings FILE, else empty
  bool fromSample_ = false;         // readPath_ is the sample: the user has no settings file
  std::string sampleMissing_;       // no user file and no sample: where it was looked for
  bool pathCut_ = false;            // the settings path did not fit the platform's limit
};

}  // namespace

int RunListcraft(int argc, const char* const* argv, CliContext& context) {
  return Command(context).Run(argc, argv);
}

}  // namespace listcraft
