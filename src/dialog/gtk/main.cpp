// listcraft-dialog: the pattern dialog on the given files, for the file managers' "Patterns…"
// entry. The settings file is found, checked and made as `listcraft` finds, checks and makes it;
// the text goes to the clipboard through the same clipboard programs.
#include <gtk/gtk.h>

#include <clocale>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "cli/host.h"
#include "dialog/gtk/pattern_dialog.h"
#include "platform/drop_list.h"
#include "platform/posix/clipboard_posix.h"
#include "platform/services.h"
#include "settings/settings_file.h"
#include "settings/user_setup.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "Usage: listcraft-dialog [--settings FILE] [--] FILE...\n"
    "Opens the pattern dialog on FILE...: choose a pattern, edit the patterns, and Copy puts\n"
    "the names on the clipboard with the chosen one.\n";

bool haveDisplay = false;

// Started from a file manager, nobody reads standard error: the complaint is shown too.
int Complain(const std::string& message, int code) {
  std::cerr << "listcraft-dialog: " << message << "\n";
  if (code == kExitUsage) std::cerr << "Try 'listcraft-dialog --help' for more information.\n";
  if (haveDisplay) {
    listcraft::GtkPrompts prompts;
    prompts.ShowMessage(message.c_str(), "Listcraft");
  }
  return code;
}

struct Arguments {
  bool help = false;
  bool haveSettings = false;
  std::string settingsFile;
  std::vector<std::string> names;
};

bool Parse(int argc, char** argv, Arguments* args, std::string* error) {
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && (arg == "-h" || arg == "--help")) {
      args->help = true;
    } else if (options && arg == "--settings") {
      if (i + 1 >= argc) {
        *error = "--settings needs a FILE";
        return false;
      }
      args->haveSettings = true;
      args->settingsFile = argv[++i];
    } else if (options && arg.rfind("--settings=", 0) == 0) {
      args->haveSettings = true;
      args->settingsFile = arg.substr(11);
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      *error = "unknown option '" + arg + "'";
      return false;
    } else {
      args->names.push_back(arg);
    }
  }
  if (!args->help && args->names.empty()) {
    *error = "no FILE given";
    return false;
  }
  return true;
}

int Run(int argc, char** argv) {
  // Only the collation follows the environment, as for listcraft: sorted names follow the
  // user's, and numbers and character classes stay the C locale's for the engine.
  gtk_disable_setlocale();
  std::setlocale(LC_COLLATE, "");
  haveDisplay = gtk_init_check(&argc, &argv) != FALSE;

  Arguments args;
  std::string error;
  if (!Parse(argc, argv, &args, &error)) return Complain(error, kExitUsage);
  if (args.help) {
    std::cout << kUsage;
    return kExitOk;
  }
  if (!haveDisplay) return Complain("cannot open the display", kExitFailed);

  // The one bundle of the program, and the settings path it holds and hands down.
  const listcraft::Services services = listcraft::HostServices(nullptr);
  listcraft::SettingsPath settingsFile;
  if (args.haveSettings) {
    std::string path;
    if (!listcraft::HostAbsolutePath(args.settingsFile, &path)) {
      return Complain("cannot make an absolute path of '" + args.settingsFile + "'", kExitUsage);
    }
    settingsFile = listcraft::NamedSettingsPath(services, path);
    if (!settingsFile.whole) {
      return Complain("the settings file's path is longer than " +
                          std::to_string(listcraft::kMaxSettingsPath - 1) + " bytes",
                      kExitUsage);
    }
  } else {
    settingsFile = listcraft::FindSettingsPath(services);
    if (!settingsFile.whole) {
      return Complain("the settings file's path would be longer than " +
                          std::to_string(listcraft::kMaxSettingsPath - 1) +
                          " bytes, so it cannot be used (is XDG_CONFIG_HOME too long?); name "
                          "a settings file with --settings FILE",
                      kExitFailed);
    }
  }
  const char* settingsPath = settingsFile.path.c_str();
  std::string why;
  switch (services.profile.CheckFile(settingsPath, &why)) {
    case listcraft::Profile::FileState::kUnusable:
      return Complain(std::string("cannot read the settings file ") + settingsPath + ": " + why,
                      kExitFailed);
    case listcraft::Profile::FileState::kMissing: {
      // The dialog saves what the user edits, so it needs a file of the user's own: the one that
      // `listcraft --setup` makes, from the sample and the new patterns, under the same lock.
      const listcraft::SetupOutcome outcome = listcraft::RunUserSetup(services, settingsPath);
      if (outcome.settings == listcraft::SetupOutcome::Step::kFailed) {
        return Complain(std::string("could not create the settings file ") + settingsPath +
                            (outcome.settingsProblem.empty() ? "" : ": " + outcome.settingsProblem),
                        kExitFailed);
      }
      break;
    }
    case listcraft::Profile::FileState::kReadable:
      break;
  }

  listcraft::VectorDropList drop;
  for (const std::string& name : args.names) {
    std::string path;
    if (!listcraft::HostAbsolutePath(name, &path)) {
      return Complain("cannot make an absolute path of '" + name + "'", kExitFailed);
    }
    drop.Add(path);
  }

  const listcraft::SettingsFile settings(services, settingsPath);
  listcraft::GtkPatternDialog dialog(services, settings, drop, listcraft::kPosixDefaultPattern,
                                     [] { return listcraft::HostPosixClipboard().LastError(); });
  dialog.Run();
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) { return Run(argc, argv); }
