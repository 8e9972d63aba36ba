// The top of the module: the classes it serves, the services and the request handler its objects
// use (built once, on first need), and its process attach and detach. The exports and the
// entry point call these; no other file of the module includes this one.
#pragma once

#include <windows.h>

#include <string>

#include "platform/services.h"
#include "settings/settings_file.h"
#include "shell/win32/class_object.h"
#include "shell/win32/dispatch.h"
#include "shell/win32/explorer_command.h"

namespace listcraft {

/// A class the module serves: how its objects are made and how it is registered.
class ServedClass : public ObjectMaker {
 public:
  /// Writes or removes the class's registry entries and the per-user files.
  virtual HRESULT UpdateRegistration(bool registering) = 0;

 protected:
  ~ServedClass() = default;
};

/// One entry of the class table: a class the module serves and its class object once made.
struct ClassEntry {
  const CLSID* clsid;
  ServedClass* served;
  ClassObject* classObject;  ///< made on the first request; holds the module's reference
};

/// Process attach, without the loader-unsafe work: common controls, the instance, a lock count
/// of 0, thread notices off. The services and the settings path are made later, on first need.
void InitializeModule(HINSTANCE instance);
/// Process detach: the module's reference of every class object, the menu bitmap, the dialog's
/// window classes.
void ShutdownModule();

/// The platform's services for this module (its instance's strings and file name).
const Services& ModuleServices();
/// The user's settings file, found from ModuleServices() on the first call (not at process
/// attach) and held by the module from then on.
SettingsPath ModuleSettingsPath();
/// From now on the module's settings file is `path` (a test's); meant for start-up, before the
/// first request.
void UseModuleSettingsPath(const std::string& path);
/// The request handler of the module's objects: the engine, the settings and the dialog on
/// ModuleServices() and ModuleSettingsPath().
RequestHandler& ModuleRequestHandler();

/// The handler of the Windows 11 command: the same engine, settings and dialog as
/// ModuleRequestHandler().
CommandHandler& ModuleCommandHandler();

/// The class table, one entry per served class.
ClassEntry* ClassTable(size_t* count);

/// The class object of `entry`, made under the module-wide lock on the first call. Null when
/// there is no memory for it. The module keeps its own reference until ShutdownModule.
ClassObject* GetClassObject(ClassEntry& entry);

}  // namespace listcraft
