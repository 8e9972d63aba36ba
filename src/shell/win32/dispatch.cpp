#include "shell/win32/dispatch.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/guarded.h"
#include "platform/os_types.h"
#include "shell/win32/com_support.h"
#include "shell/win32/module_lock.h"

namespace listcraft {
namespace {

FORMATETC FileDropFormat() {
  return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

// What the dispatcher hands to a worker, taken when it is made: a reference on the data object,
// a module lock, and a loader reference on the module, so that the worker's last instructions
// never run in a module that an unload at lock count 0 has already taken away. Whatever is still
// held when it goes is given back (all of it, when no thread could be started).
struct WorkerStart {
  WorkerStart(IDataObject* selection, RequestHandler& requests)
      : handler(requests), module(ReferenceThisModule()) {
    data.Assign(selection);
  }
  ComPtr<IDataObject> data;
  RequestHandler& handler;
  ScopedModuleLock lock;
  ScopedLibrary module;
};

// The dialog and the copy of one worker; 0 when the selection could be read. The selection is
// read before the dialog opens and stays fixed while it is open.
DWORD RunWorker(WorkerStart& start) {
  RequestHandler& handler = start.handler;
  // For the dialog: its Help opens a page with ShellExecute, which may hand the work to shell
  // extensions activated through COM. The data object is called directly, as it was handed in,
  // and given back inside the apartment.
  ScopedApartment apartment;
  ComPtr<IDataObject> data = ComPtr<IDataObject>::Adopt(start.data.Detach());
  ScopedMedium medium;
  FORMATETC format = FileDropFormat();
  if (!medium.Get(data.get(), &format)) return 0xFFFFFFFF;
  std::string pattern;
  if (handler.RunDialog(static_cast<HDROP>(medium.global()), &pattern) == 1) {
    if (pattern.empty()) pattern = handler.DefaultPattern();
    handler.CopyFileNames(static_cast<HDROP>(medium.global()), pattern.c_str());
  }
  return 0;
}

// The worker's thread: owns the reference on the data object and the module lock that the
// dispatcher took for it, and gives the lock back as its very last step, also after an
// exception stopped its work (exit code 0xFFFFFFFF).
DWORD WINAPI DialogWorker(void* argument) noexcept {
  HMODULE module = nullptr;
  DWORD exitCode = 0xFFFFFFFF;
  {
    std::unique_ptr<WorkerStart> start(static_cast<WorkerStart*>(argument));
    exitCode = Guarded([&] { return RunWorker(*start); }, DWORD{0xFFFFFFFF});
    module = start->module.Release();
  }  // the module lock goes back here
  if (module) FreeLibraryAndExitThread(module, exitCode);
  return exitCode;
}

HRESULT StartWorker(IDataObject* data, RequestHandler& handler) {
  std::unique_ptr<WorkerStart> start(new (std::nothrow) WorkerStart(data, handler));
  if (!start) return E_FAIL;
  ScopedHandle thread(handler.StartThread(&DialogWorker, start.get()));
  if (!thread) return E_FAIL;  // the start gives everything back
  start.release();             // the worker's now
  return S_OK;
}

HRESULT CopyAtOnce(IDataObject* data, RequestHandler& handler) {
  ScopedMedium medium;
  FORMATETC format = FileDropFormat();
  if (!medium.Get(data, &format)) return E_FAIL;
  const std::string pattern = handler.DefaultPattern();
  return handler.CopyFileNames(static_cast<HDROP>(medium.global()), pattern.c_str()) ? S_OK
                                                                                     : E_FAIL;
}

}  // namespace

HRESULT DispatchRequest(IDataObject* data, bool controlHeld, RequestHandler& handler) {
  if (!data) return E_INVALIDARG;
  ScopedModuleLock lock;
  bool dialogWanted = controlHeld || handler.ReadAlwaysShowDialog();
  return dialogWanted ? StartWorker(data, handler) : CopyAtOnce(data, handler);
}

}  // namespace listcraft
