// The process-wide state of the module: its instance, the lock count that decides when it may
// be unloaded, the class table and the few objects made once per process.
#pragma once

#include <windows.h>

namespace listcraft {

class ClassObject;

/// One entry of the class table: a class the module serves, how its objects are made and
/// registered, and its class object once it has been made.
struct ClassEntry {
  const CLSID* clsid;
  /// Makes an object of the class for `riid` (no aggregation); the caller holds the only
  /// reference.
  HRESULT (*createInstance)(REFIID riid, void** ppv);
  /// Writes or removes the class's registry entries and the per-user files.
  HRESULT (*updateRegistration)(bool registering);
  ClassObject* classObject;  ///< made on the first request; holds the module's reference
};

struct ModuleState {
  HINSTANCE instance;
  /// Every holder of the table in LockModule's contract counts once; changed only atomically.
  volatile LONG lockCount;
};

/// The module's one state. Zero until InitializeModule.
ModuleState& Module();

/// Process attach, without the loader-unsafe work: common controls, the state, thread notices
/// off. The settings path is computed later, on first need, by the settings store.
void InitializeModule(HINSTANCE instance);
/// Process detach: the module's reference of every class object, the menu bitmap, the
/// "EditInPlace" window class.
void ShutdownModule();

/// Module locks: one for every ShellExtension, for the class object while held from outside,
/// for every LockServer(TRUE), for every DispatchRequest in progress and for every dialog
/// worker. DllCanUnloadNow answers S_OK only when the count is 0.
void LockModule();
void UnlockModule();

/// A module lock for the life of this object.
class ScopedModuleLock {
 public:
  ScopedModuleLock() { LockModule(); }
  ~ScopedModuleLock() { UnlockModule(); }
  ScopedModuleLock(const ScopedModuleLock&) = delete;
  ScopedModuleLock& operator=(const ScopedModuleLock&) = delete;
};

/// The class table, one entry per served class.
ClassEntry* ClassTable(size_t* count);

/// The class object of `entry`, made under the module-wide lock on the first call. Null when
/// there is no memory for it. The module keeps its own reference until ShutdownModule.
ClassObject* GetClassObject(ClassEntry& entry);

/// Bitmap 105, the menu item's picture: loaded on the first call in the process (the shell asks
/// for a menu at every right-click, so loading it per menu would leak a GDI object each time)
/// and deleted at process detach. Null when it cannot be loaded.
HBITMAP MenuBitmap();

}  // namespace listcraft
