#include "shell/win32/registration.h"

#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "platform/os_types.h"
#include "platform/win32/scoped_win32.h"
#include "platform/win32/wide_text.h"
#include "resources/resource.h"
#include "settings/user_setup.h"
#include "shell/class_id.h"
#include "shell/registrar/registration_script.h"
#include "shell/win32/registry_win32.h"

namespace listcraft {
namespace {

bool LoadScript(HINSTANCE instance, std::string_view* text) {
  HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(IDR_REGISTRY), "REGISTRY");
  if (!found) return false;
  HGLOBAL loaded = LoadResource(instance, found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return false;
  *text = std::string_view(static_cast<const char*>(data), SizeofResource(instance, found));
  return true;
}

// The registry view of the other bitness on this machine: the 32-bit one for a 64-bit module,
// the 64-bit one for a 32-bit module on 64-bit Windows; 0 on 32-bit Windows, which has one view.
REGSAM OtherView() {
#ifdef _WIN64
  return KEY_WOW64_32KEY;
#else
  BOOL wow64 = FALSE;
  if (!IsWow64Process(GetCurrentProcess(), &wow64) || !wow64) return 0;
  return KEY_WOW64_64KEY;
#endif
}

}  // namespace

HRESULT ApplyModuleScript(HINSTANCE instance, const char* modulePath, RegistrarMode mode,
                          Registry& registry) {
  std::string_view text;
  if (!LoadScript(instance, &text)) return HRESULT_FROM_WIN32(ERROR_RESOURCE_DATA_NOT_FOUND);
  if (!modulePath || !*modulePath) return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
  // The parsed tree and the registry paths are strings: running out of memory for them must not
  // throw out of DllRegisterServer.
  try {
    RegistrationScript script;
    if (!ParseRegistrationScript(text, {{"MODULE", modulePath}}, &script)) {
      return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    }
    if (ApplyRegistrationScript(script, mode, registry)) return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return registry.LastError() ? HRESULT_FROM_WIN32(registry.LastError()) : E_FAIL;
}

bool OtherViewRegistersClass() {
  REGSAM view = OtherView();
  if (view == 0) return false;
  char path[80] = "CLSID\\";
  std::strcat(path, kListcraftClsidText);
  std::strcat(path, "\\InProcServer32");
  ScopedRegistryKey key;
  return RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, KEY_READ | view, key.Receive()) == ERROR_SUCCESS;
}

HRESULT UpdateRegistration(const Services& services, const char* settingsPath, bool registering) {
  HINSTANCE instance = static_cast<HINSTANCE>(services.module);
  // The wide path, so that a module folder outside the ANSI code page is registered as it is.
  wchar_t wide[MAX_PATH];
  DWORD length = GetModuleFileNameW(instance, wide, MAX_PATH);
  if (length == 0) return HRESULT_FROM_WIN32(GetLastError());
  if (length >= MAX_PATH) return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
  char modulePath[3 * MAX_PATH];
  WideToUtf8(wide, length, modulePath, sizeof modulePath);
  Win32Registry registry;
  // The menu handlers, the file type and the Send To entry serve both bitnesses' modules: while
  // the other one is still registered, unregistering this one takes only this view's entries.
  const bool otherRemains = !registering && OtherViewRegistersClass();
  PerViewDeletions perView(registry);
  HRESULT hr = ApplyModuleScript(
      instance, modulePath, registering ? RegistrarMode::kRegister : RegistrarMode::kUnregister,
      otherRemains ? static_cast<Registry&>(perView) : registry);
  if (FAILED(hr)) return hr;
  if (registering) {
    // A failed set-up (no sample.ini beside the module, a settings file that could not be made
    // or merged into) fails the registration, so that regsvr32 and the installer say so; the
    // entries stay, since the module serves with its defaults.
    const SetupOutcome outcome = RunUserSetup(services, settingsPath);
    if (outcome.settings == SetupOutcome::Step::kFailed) {
      return FindShippedFiles(services).folder.empty() ? HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)
                                                       : E_FAIL;
    }
  } else if (!otherRemains) {
    RunUserRemoval(services);
  }
  return hr;
}

}  // namespace listcraft
