// The module's entry point. Under the loader lock, so it only sets up state: the settings path
// and everything else that may load a library or take a lock is done on first need.
#include <windows.h>

#include "shell/win32/class_table.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    listcraft::InitializeModule(instance);
  } else if (reason == DLL_PROCESS_DETACH) {
    listcraft::ShutdownModule();
  }
  return TRUE;
}
