#include <cstring>

#include "dialog/win32/pattern_dialog.h"
#include "engine/win32/copy_win32.h"
#include "platform/text.h"
#include "settings/settings_file.h"
#include "shell/win32/dispatch.h"
#include "shell/win32/module_state.h"

namespace listcraft {
namespace {

bool CopyWithEngine(HDROP drop, const char* pattern) { return CopyFileNames(drop, pattern); }

bool ReadAlwaysShowDialogSetting() { return ReadAlwaysShowDialog(); }

size_t ReadDefaultPatternSetting(char* buffer, size_t size, const char* fallback) {
  return ReadDefaultPattern(buffer, size, fallback);
}

int RunPatternDialog(char* chosen, size_t size) {
  PatternDialog dialog(Module().instance);
  int result = dialog.Run();
  if (result == kDialogCopy) CopyBounded(chosen, size, dialog.chosenPattern());
  return result;
}

HANDLE StartThread(LPTHREAD_START_ROUTINE routine, void* argument) {
  DWORD id = 0;
  return CreateThread(nullptr, 0, routine, argument, 0, &id);
}

const RequestServices kHostServices = {
    &CopyWithEngine, &ReadAlwaysShowDialogSetting, &ReadDefaultPatternSetting, &RunPatternDialog,
    &StartThread,
};

}  // namespace

const RequestServices& HostRequestServices() { return kHostServices; }

}  // namespace listcraft
