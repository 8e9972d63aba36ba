// The module's own request handler: the engine, the settings store and the pattern dialog.
#pragma once

#include <windows.h>

#include <string>

#include "dialog/win32/help_file.h"
#include "platform/services.h"
#include "settings/settings_file.h"
#include "shell/win32/dispatch.h"

namespace listcraft {

/// Copies with the engine and `services` onto their clipboard, reads the settings file
/// `settings` with their profile, runs the pattern dialog with the resources of the services'
/// module, its preview of the selection with `services`, and the help through `help` (which
/// outlives this object), and starts threads with CreateThread. Safe to use from several
/// threads at once.
class ModuleRequests final : public RequestHandler {
 public:
  ModuleRequests(const Services& services, SettingsPath settings, HelpActions& help)
      : services_(services), settings_(std::move(settings)), help_(help) {}

  bool CopyFileNames(HDROP drop, const char* pattern) override;
  bool ReadAlwaysShowDialog() override;
  std::string DefaultPattern() override;
  int RunDialog(HDROP drop, std::string* chosen) override;
  HANDLE StartThread(LPTHREAD_START_ROUTINE routine, void* argument) override;

 private:
  const Services services_;
  const SettingsPath settings_;
  HelpActions& help_;
};

}  // namespace listcraft
