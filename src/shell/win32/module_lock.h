// The module's instance handle and its lock count: what every object of the module uses to load
// resources and to keep the module loaded while it lives. Depends on nothing else of the shell.
#pragma once

#include <windows.h>

namespace listcraft {

struct ModuleState {
  HINSTANCE instance;
  /// Every holder of the table in LockModule's contract counts once; changed only atomically.
  volatile LONG lockCount;
};

/// The module's one state: zero until the module's process attach sets the instance.
ModuleState& Module();

/// Module locks: one for every ShellExtension, for the class object while held from outside,
/// for every LockServer(TRUE), for every DispatchRequest in progress and for every dialog
/// worker. DllCanUnloadNow answers S_OK only when the count is 0.
void LockModule();
void UnlockModule();

/// A loader reference on this module (GetModuleHandleEx by an address inside it), for a thread
/// that must not run on in a module that an unload at lock count 0 has taken away: the thread
/// hands it to FreeLibraryAndExitThread. Null when the loader refused.
HMODULE ReferenceThisModule();

/// A module lock for the life of this object.
class ScopedModuleLock {
 public:
  ScopedModuleLock() { LockModule(); }
  ~ScopedModuleLock() { UnlockModule(); }
  ScopedModuleLock(const ScopedModuleLock&) = delete;
  ScopedModuleLock& operator=(const ScopedModuleLock&) = delete;
};

}  // namespace listcraft
