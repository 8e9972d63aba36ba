// dialog-demo: opens the pattern dialog over the files named on the command line, as the shell
// extension would, and prints how it ended. The command line is read wide and the texts kept in
// UTF-8, so paths and patterns in any language come through whole.
//
//   dialog-demo [--settings FILE] [--pattern FORMAT] [--] [PATH...]
//
// Prints "result N" (1 Copy, 2 Close, -1 not run), then "chosenPattern TEXT" and
// "selection N names". Exit 0 when the dialog ran, 1 when it could not be created, 2 for a
// usage error.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dialog/win32/help_file.h"
#include "dialog/win32/pattern_dialog.h"
#include "engine/drop_files.h"
#include "platform/drop_list.h"
#include "platform/services.h"
#include "platform/text_rules.h"
#include "platform/unicode.h"
#include "platform/win32/scoped_win32.h"
#include "platform/win32/wide_text.h"
#include "settings/settings_file.h"

namespace {

/// Owns a CF_HDROP block (DROPFILES and wide names, as the shell makes it) built from a list
/// of UTF-8 paths.
class DropBlock {
 public:
  explicit DropBlock(const std::vector<std::string>& paths) {
    std::vector<std::u16string> wide;
    size_t size = sizeof(DROPFILES) + sizeof(char16_t);
    for (const std::string& path : paths) {
      std::u16string name(listcraft::Utf16Length(path.data(), path.size()), u'\0');
      listcraft::Utf8ToUtf16(path.data(), path.size(), &name[0], name.size());
      size += (name.size() + 1) * sizeof(char16_t);
      wide.push_back(std::move(name));
    }
    memory_.Reset(GlobalAlloc(GHND, size));
    listcraft::ScopedGlobalLock lock(memory_.get());
    auto* header = lock.as<DROPFILES>();
    if (header == nullptr) {
      memory_.Reset();
      return;
    }
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    char* names = reinterpret_cast<char*>(header) + sizeof(DROPFILES);
    for (const std::u16string& name : wide) {
      memcpy(names, name.c_str(), (name.size() + 1) * sizeof(char16_t));
      names += (name.size() + 1) * sizeof(char16_t);
    }
    memset(names, 0, sizeof(char16_t));
  }

  HDROP handle() const { return static_cast<HDROP>(memory_.get()); }

  /// The number of names in the block, read as the shell extension reads a drop.
  uint32_t CountNames(listcraft::TextRules& text) const {
    listcraft::ScopedGlobalLock lock(memory_.get());
    listcraft::DropFilesList names(lock.data(), lock.size(), text);
    return names.GetCount();
  }

 private:
  listcraft::ScopedGlobalMemory memory_;
};

int Usage() {
  fprintf(stderr, "usage: dialog-demo [--settings FILE] [--pattern FORMAT] [--] [PATH...]\n");
  return 2;
}

}  // namespace

// The program's arguments in UTF-8, from the wide command line.
std::vector<std::string> Arguments() {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 0; i < count; ++i) {
    const size_t units = wcslen(wide[i]);
    std::string text(listcraft::Utf8Length(reinterpret_cast<const char16_t*>(wide[i]), units),
                     '\0');
    listcraft::WideToUtf8(wide[i], units, &text[0], text.size() + 1);
    arguments.push_back(text);
  }
  LocalFree(wide);
  return arguments;
}

int main() {
  const std::vector<std::string> argv = Arguments();
  const int argc = static_cast<int>(argv.size());
  const char* settingsPath = nullptr;
  const char* pattern = nullptr;
  std::vector<std::string> paths;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i].c_str();
    if (options && strcmp(arg, "--") == 0) {
      options = false;
    } else if (options && (strcmp(arg, "--settings") == 0 || strcmp(arg, "--pattern") == 0)) {
      if (i + 1 >= argc) return Usage();
      (arg[2] == 's' ? settingsPath : pattern) = argv[++i].c_str();
    } else if (options && (strcmp(arg, "-h") == 0 || strcmp(arg, "--help") == 0)) {
      Usage();
      return 0;
    } else if (options && arg[0] == '-' && arg[1] != '\0') {
      return Usage();
    } else {
      paths.emplace_back(arg);
    }
  }

  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  HINSTANCE instance = GetModuleHandleA(nullptr);
  const listcraft::Services services = listcraft::HostServices(instance);
  const listcraft::SettingsPath settings =
      settingsPath ? listcraft::NamedSettingsPath(services, settingsPath)
                   : listcraft::FindSettingsPath(services);

  DropBlock drop(paths);
  const uint32_t names = drop.CountNames(services.text);

  // The preview reads the same names through the host's file system.
  listcraft::VectorDropList list(paths);
  listcraft::SelectionPreview preview(services, list);

  listcraft::PatternDialog dialog(instance, pattern, listcraft::SettingsFile(services, settings),
                                  listcraft::HostHelpActions());
  dialog.SetPreview(&preview);
  const int32_t result = dialog.Run();
  printf("result %d\n", static_cast<int>(result));
  printf("chosenPattern %s\n", dialog.chosenPattern());
  printf("selection %u names\n", names);
  fflush(stdout);
  return result == listcraft::kDialogNotRun ? 1 : 0;
}
