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

std::string ReadDefault(const SettingsFile& settings) {
  char pattern[kStoredTextBuffer] = {};
  settings.ReadDefaultPattern(pattern, sizeof pattern, kDefaultPattern);
  pattern[kStoredTextBuffer - 1] = 0;
  CutToPatternLength(pattern);
  return pattern[0] ? pattern : kDefaultPattern;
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
  SettingsFile settings(engine_);
  const std::string fallback = ReadDefault(settings);
  std::vector<CommandEntry> menu;
  menu.push_back(CommandEntry{kCopyNamesTitle, fallback});
  PatternTable table;
  LoadPatterns(settings, table);
  for (int32_t i = 0; i < table.GetCount(); ++i) {
    char format[kStoredTextBuffer];
    CopyBounded(format, sizeof format, table.GetFormat(i));
    CutToPatternLength(format);
    // A named pattern left empty copies as the dialog's empty choice does: with the default.
    menu.push_back(CommandEntry{table.GetName(i), format[0] ? format : fallback});
  }
  return menu;
}

bool ModuleCommands::ReadAlwaysShowDialog() { return SettingsFile(engine_).ReadAlwaysShowDialog(); }

bool ModuleCommands::CopyNames(DropList& names, const char* pattern) {
  return pattern && listcraft::CopyFileNames(engine_, names, pattern);
}

void ModuleCommands::RunDialog(DropList& names) {
  // Its Help opens a page with ShellExecute, which may hand the work to shell extensions
  // activated through COM.
  ScopedApartment apartment;
  SettingsFile settings(engine_);
  SelectionPreview preview(engine_, names);
  PatternDialog dialog(static_cast<HINSTANCE>(engine_.module), nullptr, settings, help_);
  dialog.SetPreview(&preview);
  if (dialog.Run() != kDialogCopy) return;
  char pattern[kStoredTextBuffer];
  CopyBounded(pattern, sizeof pattern, dialog.chosenPattern());
  CutToPatternLength(pattern);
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
