// The module's handler of the Windows 11 command: the settings store, the engine's copy and the
// pattern dialog, as the classic menu's requests use them.
#pragma once

#include <windows.h>

#include "dialog/win32/help_file.h"
#include "platform/services.h"
#include "shell/win32/explorer_command.h"

namespace listcraft {

/// Reads the settings and copies with the UTF-8 services `engine` (the engine's, as
/// ModuleRequests copies), runs the pattern dialog with the resources of the services' module
/// and the help through `help` (which outlives this object), and starts the dialog's threads
/// with CreateThread. Safe to use from several threads at once.
class ModuleCommands final : public CommandHandler {
 public:
  ModuleCommands(const Services& engine, HelpActions& help) : engine_(engine), help_(help) {}

  std::vector<CommandEntry> ReadMenu() override;
  bool ReadAlwaysShowDialog() override;
  bool CopyNames(DropList& names, const char* pattern) override;
  bool StartDialog(std::unique_ptr<DropList> names) override;

 private:
  // The dialog over `names` and, after Copy, the copy; on the calling thread.
  void RunDialog(DropList& names);
  static DWORD WINAPI DialogThread(void* argument) noexcept;

  const Services engine_;
  HelpActions& help_;
};

}  // namespace listcraft
