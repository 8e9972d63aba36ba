#include "shell/win32/dispatch.h"

#include <cstring>
#include <new>

#include "platform/guarded.h"
#include "platform/os_types.h"
#include "shell/win32/com_support.h"
#include "shell/win32/module_lock.h"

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
  RequestHandler* handler;
  HMODULE module;
};

HMODULE ReferenceThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                     reinterpret_cast<LPCSTR>(&ReferenceThisModule), &module);
  return module;
}

void ReadPattern(RequestHandler& handler, char* pattern) {
  pattern[0] = 0;
  handler.ReadDefaultPattern(pattern, kPatternBuffer, kDefaultPattern);
  pattern[kPatternBuffer - 1] = 0;
}

// The dialog and the copy of one worker; 0 when the selection could be read. The selection is
// read before the dialog opens and stays fixed while it is open.
DWORD RunWorker(const WorkerStart& start) {
  RequestHandler& handler = *start.handler;
  // For the dialog: its Help opens a page with ShellExecute, which may hand the work to shell
  // extensions activated through COM. The data object is called directly, as it was handed in.
  ScopedApartment apartment;
  ComPtr<IDataObject> data = ComPtr<IDataObject>::Adopt(start.data);
  ScopedMedium medium;
  FORMATETC format = FileDropFormat();
  if (!medium.Get(data.get(), &format)) return 0xFFFFFFFF;
  char pattern[kPatternBuffer] = {};
  if (handler.RunDialog(pattern, sizeof(pattern)) == 1) {
    pattern[kPatternBuffer - 1] = 0;
    if (!pattern[0]) ReadPattern(handler, pattern);
    handler.CopyFileNames(static_cast<HDROP>(medium.global()), pattern);
  }
  return 0;
}

// The worker's thread: owns the reference on the data object and the module lock that the
// dispatcher took for it, and gives the lock back as its very last step, also after an
// exception stopped its work (exit code 0xFFFFFFFF).
DWORD WINAPI DialogWorker(void* argument) noexcept {
  WorkerStart start = *static_cast<WorkerStart*>(argument);
  delete static_cast<WorkerStart*>(argument);
  const DWORD exitCode = Guarded([&] { return RunWorker(start); }, DWORD{0xFFFFFFFF});
  UnlockModule();
  if (start.module) FreeLibraryAndExitThread(start.module, exitCode);
  return exitCode;
}

HRESULT StartWorker(IDataObject* data, RequestHandler& handler) {
  WorkerStart* start = new (std::nothrow) WorkerStart{data, &handler, nullptr};
  if (!start) return E_FAIL;
  data->AddRef();
  LockModule();
  start->module = ReferenceThisModule();
  ScopedHandle thread(handler.StartThread(&DialogWorker, start));
  if (!thread) {
    if (start->module) FreeLibrary(start->module);
    delete start;
    data->Release();
    UnlockModule();
    return E_FAIL;
  }
  return S_OK;
}

HRESULT CopyAtOnce(IDataObject* data, RequestHandler& handler) {
  ScopedMedium medium;
  FORMATETC format = FileDropFormat();
  if (!medium.Get(data, &format)) return E_FAIL;
  char pattern[kPatternBuffer];
  ReadPattern(handler, pattern);
  return handler.CopyFileNames(static_cast<HDROP>(medium.global()), pattern) ? S_OK : E_FAIL;
}

}  // namespace

HRESULT DispatchRequest(IDataObject* data, bool controlHeld, RequestHandler& handler) {
  if (!data) return E_INVALIDARG;
  ScopedModuleLock lock;
  bool dialogWanted = controlHeld || handler.ReadAlwaysShowDialog();
  return dialogWanted ? StartWorker(data, handler) : CopyAtOnce(data, handler);
}

}  // namespace listcraft
