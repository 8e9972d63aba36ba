// The module's handler of the Windows 11 command: the settings store, the engine's copy and the
// pattern dialog, as the classic menu's requests use them.
#pragma once

#include <windows.h>

#include <utility>

#include "dialog/win32/help_file.h"
#include "platform/services.h"
#include "settings/settings_file.h"
#include "shell/win32/explorer_command.h"

namespace listcraft {

/// Reads the settings file at `settings` and copies with `services` (as ModuleRequests does),
/// runs the pattern dialog with the resources of the services' module and the help through
/// `help` (which outlives this object), and starts the dialog's threads with CreateThread. Safe
/// to use from several threads at once.
class ModuleCommands final : public CommandHandler {
 public:
  ModuleCommands(const Services& services, SettingsPath settings, HelpActions& help)
      : services_(services), settings_(std::move(settings)), help_(help) {}

  std::vector<CommandEntry> ReadMenu() override;
  bool ReadAlwaysShowDialog() override;
  bool CopyNames(DropList& names, const char* pattern) override;
  bool StartDialog(std::unique_ptr<DropList> names) override;

 private:
  // The dialog over `names` and, after Copy, the copy; on the calling thread.
  void RunDialog(DropList& names);
  static DWORD WINAPI DialogThread(void* argument) noexcept;

  const Services services_;
  const SettingsPath settings_;
  HelpActions& help_;
};

}  // namespace listcraft
