// The module's entry point. Under the loader lock, so it only sets up state: the settings path
// and everything else that may load a library or take a lock is done on first need.
#include <windows.h>

#include "platform/guarded.h"
#include "shell/win32/class_table.h"

// A set-up that throws refuses the load (FALSE) rather than leave a half-made module in the
// process; at detach the answer is not read.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) noexcept {
  return listcraft::Guarded(
      [&] {
        if (reason == DLL_PROCESS_ATTACH) {
          listcraft::InitializeModule(instance);
        } else if (reason == DLL_PROCESS_DETACH) {
          listcraft::ShutdownModule();
        }
        return TRUE;
      },
      FALSE);
}
