#include "shell/win32/module_commands.h"

#include <utility>

#include "dialog/selection_preview.h"
#include "dialog/win32/pattern_dialog.h"
#include "engine/copy.h"
#include "platform/guarded.h"
#include "platform/os_types.h"
#include "settings/pattern_table.h"
#include "settings/settings_file.h"
#include "shell/win32/module_lock.h"

namespace listcraft {
namespace {

// DefaultPattern as the store hands it out (cut to the pattern length), the built-in one when
// it is empty.
std::string ReadDefault(const SettingsFile& settings) {
  std::string pattern = settings.DefaultPattern();
  return pattern.empty() ? kDefaultPattern : pattern;
}

// What a dialog thread owns from its start: the names, its handler, a module lock, and a loader
// reference on the module, so that its last instructions never run in a module that an unload
// at lock count 0 has already taken away. All of it goes back when no thread could be started.
struct DialogStart {
  DialogStart(std::unique_ptr<DropList> selection, ModuleCommands& commands)
      : names(std::move(selection)), handler(commands), module(ReferenceThisModule()) {}
  std::unique_ptr<DropList> names;
  ModuleCommands& handler;
  ScopedModuleLock lock;
  ScopedLibrary module;
};

}  // namespace

std::vector<CommandEntry> ModuleCommands::ReadMenu() {
  SettingsFile settings(services_, settings_);
  const std::string fallback = ReadDefault(settings);
  std::vector<CommandEntry> menu;
  menu.push_back(CommandEntry{kCopyNamesTitle, fallback});
  PatternTable table;
  LoadPatterns(settings, table);
  for (int32_t i = 0; i < table.GetCount(); ++i) {
    const char* pattern = table.GetPattern(i);
    // A named pattern left empty copies as the dialog's empty choice does: with the default.
    menu.push_back(CommandEntry{table.GetName(i), pattern[0] ? pattern : fallback});
  }
  return menu;
}

bool ModuleCommands::ReadAlwaysShowDialog() {
  return SettingsFile(services_, settings_).ReadAlwaysShowDialog();
}

bool ModuleCommands::CopyNames(DropList& names, const char* pattern) {
  return pattern && listcraft::CopyFileNames(services_, names, pattern);
}

void ModuleCommands::RunDialog(DropList& names) {
  // Its Help opens a page with ShellExecute, which may hand the work to shell extensions
  // activated through COM.
  ScopedApartment apartment;
  SettingsFile settings(services_, settings_);
  SelectionPreview preview(services_, names);
  PatternDialog dialog(static_cast<HINSTANCE>(services_.module), nullptr, settings, help_);
  dialog.SetPreview(&preview);
  if (dialog.Run() != kDialogCopy) return;
  // The dialog hands out its choice cut to the pattern length, as the store does.
  const char* pattern = dialog.chosenPattern();
  CopyNames(names, pattern[0] ? pattern : ReadDefault(settings).c_str());
}

DWORD WINAPI ModuleCommands::DialogThread(void* argument) noexcept {
  HMODULE module = nullptr;
  DWORD exitCode = 0xFFFFFFFF;
  {
    std::unique_ptr<DialogStart> start(static_cast<DialogStart*>(argument));
    exitCode = Guarded(
        [&] {
          start->handler.RunDialog(*start->names);
          return DWORD{0};
        },
        DWORD{0xFFFFFFFF});
    module = start->module.Release();
  }  // the names and the module lock go back here
  if (module) FreeLibraryAndExitThread(module, exitCode);
  return exitCode;
}

bool ModuleCommands::StartDialog(std::unique_ptr<DropList> names) {
  std::unique_ptr<DialogStart> start(new (std::nothrow) DialogStart(std::move(names), *this));
  if (!start) return false;
  DWORD id = 0;
  ScopedHandle thread(CreateThread(nullptr, 0, &DialogThread, start.get(), 0, &id));
  if (!thread) return false;  // the start gives everything back
  start.release();            // the thread's now
  return true;
}

}  // namespace listcraft
