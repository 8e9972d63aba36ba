// The module's exported entry points (see LSTCRAFT.def for their ordinals). Each one is a C
// boundary: its work runs through the exception barrier (the platform's headers declare the COM
// exports without noexcept, so the barrier is the whole body).
#include <windows.h>

#include <objbase.h>

#include "platform/win32/guarded_win32.h"
#include "platform/win32/scoped_win32.h"
#include "settings/settings_file.h"
#include "settings/user_setup.h"
#include "shell/win32/class_object.h"
#include "shell/win32/class_table.h"
#include "shell/win32/module_lock.h"

using listcraft::ClassEntry;
using listcraft::ClassObject;

STDAPI DllCanUnloadNow() { return listcraft::Module().lockCount == 0 ? S_OK : S_FALSE; }

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  return listcraft::GuardedCom([&]() -> HRESULT {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    size_t count = 0;
    ClassEntry* classes = listcraft::ClassTable(&count);
    for (size_t i = 0; i < count; ++i) {
      if (!IsEqualCLSID(rclsid, *classes[i].clsid)) continue;
      ClassObject* object = listcraft::GetClassObject(classes[i]);
      if (!object) return E_OUTOFMEMORY;
      return object->QueryInterface(riid, ppv);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
  });
}

namespace {

// Registrations and unregistrations run one at a time in every process and session, those of
// the other view's module too: one deletes and rewrites the class key that another would be
// writing into (ERROR_KEY_DELETED), so that each succeeds or fails for a reason of its own.
constexpr wchar_t kRegistrationMutex[] = L"Global\\Listcraft.Registration";

HRESULT MutexFailure() {
  const DWORD error = GetLastError();
  return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

}  // namespace

STDAPI DllRegisterServer() {
  return listcraft::GuardedCom([] {
    listcraft::ScopedNamedMutex alone(kRegistrationMutex);
    if (!alone.held()) return MutexFailure();
    size_t count = 0;
    ClassEntry* classes = listcraft::ClassTable(&count);
    for (size_t i = 0; i < count; ++i) {
      HRESULT hr = classes[i].served->UpdateRegistration(true);
      if (FAILED(hr)) return hr;
    }
    return S_OK;
  });
}

STDAPI DllUnregisterServer() {
  return listcraft::GuardedCom([] {
    listcraft::ScopedNamedMutex alone(kRegistrationMutex);
    if (!alone.held()) return MutexFailure();
    size_t count = 0;
    ClassEntry* classes = listcraft::ClassTable(&count);
    for (size_t i = 0; i < count; ++i) classes[i].served->UpdateRegistration(false);
    return S_OK;
  });
}

// The per-user set-up and removal with the signature rundll32 calls; the arguments are ignored:
// the module is this one, the settings file the process-wide one. rundll32 reads no result, so
// an exception ends the call with nothing more done.
extern "C" void CALLBACK CreateUserSettings(HWND, HINSTANCE, LPSTR, int) noexcept {
  listcraft::GuardedCall([] {
    const listcraft::Services& services = listcraft::ModuleServices();
    listcraft::RunUserSetup(services, listcraft::ModuleSettingsPath().path.c_str());
  });
}

extern "C" void CALLBACK RemoveUserSettings(HWND, HINSTANCE, LPSTR, int) noexcept {
  listcraft::GuardedCall([] { listcraft::RunUserRemoval(listcraft::ModuleServices()); });
}
