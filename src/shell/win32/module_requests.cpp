#include "shell/win32/module_requests.h"

#include "dialog/win32/pattern_dialog.h"
#include "engine/copy.h"
#include "engine/win32/copy_win32.h"
#include "platform/text.h"
#include "settings/settings_file.h"

namespace listcraft {

bool ModuleRequests::CopyFileNames(HDROP drop, const char* pattern) {
  if (!pattern) return false;
  HdropList names(drop, services_.text);
  return listcraft::CopyFileNames(engine_, names, pattern);
}

bool ModuleRequests::ReadAlwaysShowDialog() { return SettingsFile(engine_).ReadAlwaysShowDialog(); }

size_t ModuleRequests::ReadDefaultPattern(char* buffer, size_t size, const char* fallback) {
  return SettingsFile(engine_).ReadDefaultPattern(buffer, size, fallback);
}

int ModuleRequests::RunDialog(HDROP drop, char* chosen, size_t size) {
  // The names come in UTF-8, so the preview finds them through the engine's services.
  HdropList names(drop, services_.text);
  SelectionPreview preview(engine_, names);
  PatternDialog dialog(static_cast<HINSTANCE>(services_.module), nullptr, SettingsFile(engine_),
                       help_);
  dialog.SetPreview(&preview);
  int result = dialog.Run();
  if (result == kDialogCopy) CopyBounded(chosen, size, dialog.chosenPattern());
  return result;
}

HANDLE ModuleRequests::StartThread(LPTHREAD_START_ROUTINE routine, void* argument) {
  DWORD id = 0;
  return CreateThread(nullptr, 0, routine, argument, 0, &id);
}

}  // namespace listcraft
