#include "shell/win32/dispatch.h"

#include <cstring>
#include <new>

#include "platform/os_types.h"
#include "shell/win32/com_support.h"
#include "shell/win32/module_state.h"

namespace listcraft {
namespace {

FORMATETC FileDropFormat() {
  return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

// What the dispatcher hands to a worker: the data object with the reference taken for it, and
// a loader reference on the module, so that the worker's last instructions never run in a module
// that an unload at lock count 0 has already taken away.
struct WorkerStart {
  IDataObject* data;
  const RequestServices* services;
  HMODULE module;
};

HMODULE ReferenceThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                     reinterpret_cast<LPCSTR>(&ReferenceThisModule), &module);
  return module;
}

void ReadPattern(const RequestServices& services, char* pattern) {
  pattern[0] = 0;
  services.readDefaultPattern(pattern, kPatternBuffer, kDefaultPattern);
  pattern[kPatternBuffer - 1] = 0;
}

// The worker's thread: owns the reference on the data object and the module lock that the
// dispatcher took for it, and gives the lock back as its very last step. The selection is read
// before the dialog opens and stays fixed while it is open.
DWORD WINAPI DialogWorker(void* argument) {
  WorkerStart start = *static_cast<WorkerStart*>(argument);
  delete static_cast<WorkerStart*>(argument);
  const RequestServices& services = *start.services;
  DWORD exitCode = 0xFFFFFFFF;
  {
    // For the dialog: its Help opens a page with ShellExecute, which may hand the work to shell
    // extensions activated through COM. The data object is called directly, as it was handed in.
    ScopedApartment apartment;
    ComPtr<IDataObject> data = ComPtr<IDataObject>::Adopt(start.data);
    ScopedMedium medium;
    FORMATETC format = FileDropFormat();
    if (medium.Get(data.get(), &format)) {
      char pattern[kPatternBuffer] = {};
      if (services.runDialog(pattern, sizeof(pattern)) == 1) {
        pattern[kPatternBuffer - 1] = 0;
        if (!pattern[0]) ReadPattern(services, pattern);
        services.copyFileNames(static_cast<HDROP>(medium.global()), pattern);
      }
      exitCode = 0;
    }
  }
  UnlockModule();
  if (start.module) FreeLibraryAndExitThread(start.module, exitCode);
  return exitCode;
}

HRESULT StartWorker(IDataObject* data, const RequestServices& services) {
  WorkerStart* start = new (std::nothrow) WorkerStart{data, &services, nullptr};
  if (!start) return E_FAIL;
  data->AddRef();
  LockModule();
  start->module = ReferenceThisModule();
  HANDLE thread = services.startThread(&DialogWorker, start);
  if (!thread) {
    if (start->module) FreeLibrary(start->module);
    delete start;
    data->Release();
    UnlockModule();
    return E_FAIL;
  }
  CloseHandle(thread);
  return S_OK;
}

HRESULT CopyAtOnce(IDataObject* data, const RequestServices& services) {
  ScopedMedium medium;
  FORMATETC format = FileDropFormat();
  if (!medium.Get(data, &format)) return E_FAIL;
  char pattern[kPatternBuffer];
  ReadPattern(services, pattern);
  return services.copyFileNames(static_cast<HDROP>(medium.global()), pattern) ? S_OK : E_FAIL;
}

}  // namespace

HRESULT DispatchRequest(IDataObject* data, bool controlHeld, const RequestServices& services) {
  if (!data) return E_INVALIDARG;
  ScopedModuleLock lock;
  bool dialogWanted = controlHeld || services.readAlwaysShowDialog();
  return dialogWanted ? StartWorker(data, services) : CopyAtOnce(data, services);
}

HRESULT DispatchRequest(IDataObject* data, bool controlHeld) {
  return DispatchRequest(data, controlHeld, HostRequestServices());
}

}  // namespace listcraft
