// Where every request of the shell ends: an immediate copy on the caller's thread, or the
// pattern dialog on a worker thread of its own.
#pragma once

#include <windows.h>

#include <objidl.h>
#include <shellapi.h>

#include <cstddef>

namespace listcraft {

/// What a request reaches outside this room. The host's are the engine, the settings store, the
/// pattern dialog and CreateThread; tests put stand-ins in their place. A table handed to
/// DispatchRequest must outlive every worker it starts.
struct RequestServices {
  bool (*copyFileNames)(HDROP drop, const char* pattern);
  bool (*readAlwaysShowDialog)();
  /// Into `buffer` (`size` bytes), `fallback` when the key is missing; the characters copied.
  size_t (*readDefaultPattern)(char* buffer, size_t size, const char* fallback);
  /// Runs the pattern dialog modally, with no owner, on the calling thread; returns its result
  /// (1 for Copy) and, after Copy, the chosen format in `chosen` cut to `size` - 1 characters.
  int (*runDialog)(char* chosen, size_t size);
  /// Starts `routine(argument)` on a new thread at once; its handle, or null.
  HANDLE (*startThread)(LPTHREAD_START_ROUTINE routine, void* argument);
};

const RequestServices& HostRequestServices();

/// Serves one request for the selection in `data` (kept by the caller). The dialog is wanted
/// when `controlHeld`, else when AlwaysShowDialog is on; then a DialogWorker is started with a
/// reference on `data` and a module lock of its own, and S_OK says only that it started.
/// Otherwise the selection is copied at once with DefaultPattern. E_INVALIDARG for a null
/// `data` (nothing read, no lock taken); E_FAIL when the selection cannot be had, the copy
/// fails or no thread can be started.
HRESULT DispatchRequest(IDataObject* data, bool controlHeld);
HRESULT DispatchRequest(IDataObject* data, bool controlHeld, const RequestServices& services);

}  // namespace listcraft
