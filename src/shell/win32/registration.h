// Registration of the module: its registration script (resource "REGISTRY" 103) applied by the
// registrar, then the per-user set-up or removal for the user who registers.
#pragma once

#include <windows.h>

#include "platform/services.h"
#include "shell/registrar/registrar.h"

namespace listcraft {

/// Applies the registration script of `instance` to `registry` with %MODULE% standing for
/// `modulePath` (UTF-8). S_OK; HRESULT_FROM_WIN32(ERROR_RESOURCE_DATA_NOT_FOUND) without the
/// script; HRESULT_FROM_WIN32(ERROR_INVALID_DATA) when the script or the path is refused (nothing
/// is written then); E_OUTOFMEMORY when memory ran out on the way; the registry's error when an
/// operation failed.
HRESULT ApplyModuleScript(HINSTANCE instance, const char* modulePath, RegistrarMode mode,
                          Registry& registry);

/// Whether the module's class is registered in the registry view of the other bitness (the
/// other module of a side-by-side install); false on 32-bit Windows, which has one view.
bool OtherViewRegistersClass();

/// The class table's registration: the script of the services' module on the platform's
/// registry, with the module's full path; after success, the per-user set-up on the settings file
/// `settingsPath` (registering) or the removal (unregistering), whose outcome is not reported. A
/// module path of MAX_PATH UTF-16 units or more is refused rather than registered cut.
/// Unregistering while OtherViewRegistersClass() removes only this view's entries
/// (PerViewDeletions) and leaves the shared ones and the user's Send To entry to the other.
HRESULT UpdateRegistration(const Services& services, const char* settingsPath, bool registering);

}  // namespace listcraft
