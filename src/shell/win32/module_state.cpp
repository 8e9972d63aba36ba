#include "shell/win32/module_state.h"

#include <commctrl.h>

#include "dialog/win32/gdi.h"
#include "dialog/win32/in_place_editor.h"
#include "resources/resource.h"
#include "settings/settings_file.h"
#include "shell/win32/class_id_win32.h"
#include "shell/win32/class_object.h"
#include "shell/win32/com_support.h"
#include "shell/win32/registration.h"
#include "shell/win32/shell_extension.h"

namespace listcraft {
namespace {

ModuleState g_module = {nullptr, 0};

// Guards the making of class objects and the menu bitmap.
CriticalSection& ModuleWideLock() {
  static CriticalSection section;
  return section;
}

ClassEntry g_classes[] = {
    {&kListcraftClsid, &ShellExtension::Create, &UpdateRegistration, nullptr},
};

// Made on the first menu, given back at process detach.
ScopedGdiObject<HBITMAP> g_menuBitmap;

}  // namespace

ModuleState& Module() { return g_module; }

void InitializeModule(HINSTANCE instance) {
  InitCommonControls();
  g_module.instance = instance;
  g_module.lockCount = 0;
  ModuleWideLock();
  for (ClassEntry& entry : g_classes) entry.classObject = nullptr;
  DisableThreadLibraryCalls(instance);
  SetSettingsModule(instance);
}

void ShutdownModule() {
  ScopedLock lock(ModuleWideLock());
  for (ClassEntry& entry : g_classes) {
    ClassObject* object = entry.classObject;
    entry.classObject = nullptr;
    if (object) object->Release();
  }
  g_menuBitmap.Reset();
  // The platform keeps a module's window classes after the module is gone.
  UnregisterEditInPlaceClass();
}

void LockModule() { InterlockedIncrement(&g_module.lockCount); }
void UnlockModule() { InterlockedDecrement(&g_module.lockCount); }

ClassEntry* ClassTable(size_t* count) {
  *count = sizeof(g_classes) / sizeof(g_classes[0]);
  return g_classes;
}

ClassObject* GetClassObject(ClassEntry& entry) {
  ScopedLock lock(ModuleWideLock());
  if (!entry.classObject) entry.classObject = new (std::nothrow) ClassObject(entry.createInstance);
  return entry.classObject;
}

HBITMAP MenuBitmap() {
  ScopedLock lock(ModuleWideLock());
  if (!g_menuBitmap.get()) {
    g_menuBitmap.Reset(LoadBitmapA(g_module.instance, MAKEINTRESOURCEA(IDB_MENU_ITEM)));
  }
  return g_menuBitmap.get();
}

}  // namespace listcraft
