#include "shell/win32/class_table.h"

#include <commctrl.h>

#include <new>

#include "dialog/win32/help_file.h"
#include "dialog/win32/pattern_dialog.h"
#include "shell/win32/class_id_win32.h"
#include "shell/win32/com_support.h"
#include "shell/win32/explorer_command.h"
#include "shell/win32/module_commands.h"
#include "shell/win32/module_lock.h"
#include "shell/win32/module_requests.h"
#include "shell/win32/registration.h"
#include "shell/win32/shell_extension.h"

namespace listcraft {
namespace {

// Guards the making of class objects.
CriticalSection& ModuleWideLock() {
  static CriticalSection section;
  return section;
}

class ShellExtensionClass final : public ServedClass {
 public:
  HRESULT MakeObject(REFIID riid, void** ppv) override {
    return ShellExtension::Create(ModuleRequestHandler(), riid, ppv);
  }
  HRESULT UpdateRegistration(bool registering) override {
    return listcraft::UpdateRegistration(ModuleServices(), ModuleSettingsPath().path.c_str(),
                                         registering);
  }
};

// The command of Windows 11's context menu. Its registry entries are in the module's one
// registration script, which the shell extension's class applies for both.
class ExplorerCommandClass final : public ServedClass {
 public:
  HRESULT MakeObject(REFIID riid, void** ppv) override {
    return ExplorerCommand::Create(ModuleCommandHandler(), riid, ppv);
  }
  HRESULT UpdateRegistration(bool) override { return S_OK; }
};

ShellExtensionClass g_shellExtensionClass;
ExplorerCommandClass g_explorerCommandClass;

// The module's settings file, found on first need: not at process attach, where the loader lock
// forbids the shell calls that find the application-data folder.
struct SettingsPathState {
  SettingsPath path;
  bool found = false;
};

SettingsPathState& ModuleSettings() {
  static SettingsPathState state;
  return state;
}

CriticalSection& SettingsPathLock() {
  static CriticalSection section;
  return section;
}

ClassEntry g_classes[] = {
    {&kListcraftClsid, &g_shellExtensionClass, nullptr},
    {&kListcraftCommandClsid, &g_explorerCommandClass, nullptr},
};

}  // namespace

void InitializeModule(HINSTANCE instance) {
  InitCommonControls();
  Module().instance = instance;
  Module().lockCount = 0;
  ModuleWideLock();
  SettingsPathLock();
  for (ClassEntry& entry : g_classes) entry.classObject = nullptr;
  DisableThreadLibraryCalls(instance);
}

void ShutdownModule() {
  ScopedLock lock(ModuleWideLock());
  for (ClassEntry& entry : g_classes) {
    ClassObject* object = entry.classObject;
    entry.classObject = nullptr;
    if (object) object->Release();
  }
  ReleaseMenuBitmap();
  // The platform keeps a module's window classes after the module is gone.
  UnregisterDialogClasses();
}

const Services& ModuleServices() {
  static const Services services = HostServices(Module().instance);
  return services;
}

void UseModuleSettingsPath(const std::string& path) {
  ScopedLock lock(SettingsPathLock());
  ModuleSettings().path = NamedSettingsPath(ModuleServices(), path);
  ModuleSettings().found = true;
}

SettingsPath ModuleSettingsPath() {
  ScopedLock lock(SettingsPathLock());
  SettingsPathState& state = ModuleSettings();
  if (!state.found) {
    state.path = FindSettingsPath(ModuleServices());
    state.found = true;
  }
  return state.path;
}

RequestHandler& ModuleRequestHandler() {
  static ModuleRequests requests(ModuleServices(), ModuleSettingsPath(), HostHelpActions());
  return requests;
}

CommandHandler& ModuleCommandHandler() {
  static ModuleCommands commands(ModuleServices(), ModuleSettingsPath(), HostHelpActions());
  return commands;
}

ClassEntry* ClassTable(size_t* count) {
  *count = sizeof(g_classes) / sizeof(g_classes[0]);
  return g_classes;
}

ClassObject* GetClassObject(ClassEntry& entry) {
  ScopedLock lock(ModuleWideLock());
  if (!entry.classObject) entry.classObject = new (std::nothrow) ClassObject(*entry.served);
  return entry.classObject;
}

}  // namespace listcraft
