// The module's own request handler: the engine, the settings store and the pattern dialog.
#pragma once

#include <windows.h>

#include "dialog/win32/help_file.h"
#include "platform/services.h"
#include "shell/win32/dispatch.h"

namespace listcraft {

/// Copies with the engine and the UTF-8 services `engine` onto their clipboard (ANSI drop
/// blocks read through the text rules of `services`), reads the process-wide settings file with
/// the profile of `engine`, so that patterns come and go in UTF-8 as the engine and the dialog
/// hold them, runs the pattern dialog with the resources of the services' module, its preview
/// of the selection with `engine`, and the help through `help` (which outlives this object), and
/// starts threads with CreateThread. Safe to use from several threads at once.
class ModuleRequests final : public RequestHandler {
 public:
  ModuleRequests(const Services& services, const Services& engine, HelpActions& help)
      : services_(services), engine_(engine), help_(help) {}

  bool CopyFileNames(HDROP drop, const char* pattern) override;
  bool ReadAlwaysShowDialog() override;
  size_t ReadDefaultPattern(char* buffer, size_t size, const char* fallback) override;
  int RunDialog(HDROP drop, char* chosen, size_t size) override;
  HANDLE StartThread(LPTHREAD_START_ROUTINE routine, void* argument) override;

 private:
  const Services services_;
  const Services engine_;
  HelpActions& help_;
};

}  // namespace listcraft
