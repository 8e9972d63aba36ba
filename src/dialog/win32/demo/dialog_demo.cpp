// dialog-demo: opens the pattern dialog over the files named on the command line, as the shell
// extension would, and prints how it ended.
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
#include "platform/win32/scoped_win32.h"
#include "platform/text_rules.h"
#include "settings/settings_file.h"

namespace {

/// Owns a CF_HDROP block (DROPFILES and single-byte names) built from a list of paths.
class DropBlock {
 public:
  explicit DropBlock(const std::vector<std::string>& paths) {
    size_t size = sizeof(DROPFILES) + 1;
    for (const std::string& path : paths) size += path.size() + 1;
    memory_.Reset(GlobalAlloc(GHND, size));
    listcraft::ScopedGlobalLock lock(memory_.get());
    auto* header = lock.as<DROPFILES>();
    if (header == nullptr) {
      memory_.Reset();
      return;
    }
    header->pFiles = sizeof(DROPFILES);
    header->fWide = FALSE;
    char* names = reinterpret_cast<char*>(header) + sizeof(DROPFILES);
    for (const std::string& path : paths) {
      memcpy(names, path.c_str(), path.size() + 1);
      names += path.size() + 1;
    }
    *names = '\0';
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

int main(int argc, char** argv) {
  const char* settingsPath = nullptr;
  const char* pattern = nullptr;
  std::vector<std::string> paths;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (options && strcmp(arg, "--") == 0) {
      options = false;
    } else if (options && (strcmp(arg, "--settings") == 0 || strcmp(arg, "--pattern") == 0)) {
      if (i + 1 >= argc) return Usage();
      (arg[2] == 's' ? settingsPath : pattern) = argv[++i];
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
  if (settingsPath != nullptr) listcraft::SetSettingsPath(settingsPath);

  DropBlock drop(paths);
  const uint32_t names = drop.CountNames(services.text);

  // The preview reads the same names through the host's file system.
  listcraft::VectorDropList list(paths);
  listcraft::SelectionPreview preview(services, list);

  listcraft::PatternDialog dialog(instance, pattern, listcraft::SettingsFile(services),
                                  listcraft::HostHelpActions());
  dialog.SetPreview(&preview);
  const int32_t result = dialog.Run();
  printf("result %d\n", static_cast<int>(result));
  printf("chosenPattern %s\n", dialog.chosenPattern());
  printf("selection %u names\n", names);
  fflush(stdout);
  return result == listcraft::kDialogNotRun ? 1 : 0;
}
