#include "shell/win32/module_requests.h"

#include "dialog/win32/pattern_dialog.h"
#include "engine/copy.h"
#include "engine/win32/copy_win32.h"

namespace listcraft {

bool ModuleRequests::CopyFileNames(HDROP drop, const char* pattern) {
  if (!pattern) return false;
  HdropList names(drop, services_.text);
  return listcraft::CopyFileNames(services_, names, pattern);
}

bool ModuleRequests::ReadAlwaysShowDialog() {
  return SettingsFile(services_, settings_).ReadAlwaysShowDialog();
}

std::string ModuleRequests::DefaultPattern() {
  return SettingsFile(services_, settings_).DefaultPattern();
}

int ModuleRequests::RunDialog(HDROP drop, std::string* chosen) {
  HdropList names(drop, services_.text);
  SelectionPreview preview(services_, names);
  PatternDialog dialog(static_cast<HINSTANCE>(services_.module), nullptr,
                       SettingsFile(services_, settings_), help_);
  dialog.SetPreview(&preview);
  int result = dialog.Run();
  if (result == kDialogCopy) *chosen = dialog.chosenPattern();
  return result;
}

HANDLE ModuleRequests::StartThread(LPTHREAD_START_ROUTINE routine, void* argument) {
  DWORD id = 0;
  return CreateThread(nullptr, 0, routine, argument, 0, &id);
}

}  // namespace listcraft
