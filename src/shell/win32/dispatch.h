// Where every request of the shell ends: an immediate copy on the caller's thread, or the
// pattern dialog on a worker thread of its own.
#pragma once

#include <windows.h>

#include <objidl.h>
#include <shellapi.h>

#include <cstddef>
#include <string>

namespace listcraft {

/// What a request does beyond taking the selection: the module's handler copies with the engine,
/// reads the settings, runs the pattern dialog and starts threads with CreateThread; tests put
/// stand-ins in its place. A handler handed to DispatchRequest must outlive every worker it
/// starts; workers call it from their own threads.
class RequestHandler {
 public:
  /// Puts the text of the UTF-8 `pattern` for every name of `drop` on the clipboard (the
  /// engine's copy).
  virtual bool CopyFileNames(HDROP drop, const char* pattern) = 0;
  virtual bool ReadAlwaysShowDialog() = 0;
  /// The default pattern in UTF-8, as the copy uses it (the settings hand it out cut to its
  /// length, and give the platform's default when the key is missing).
  virtual std::string DefaultPattern() = 0;
  /// Runs the pattern dialog modally, with no owner, on the calling thread, previewing the
  /// selection `drop` (which stays valid meanwhile); returns its result (1 for Copy) and, after
  /// Copy, the chosen pattern in UTF-8 as the copy uses it in `chosen` (empty: none chosen).
  virtual int RunDialog(HDROP drop, std::string* chosen) = 0;
  /// Starts `routine(argument)` on a new thread at once; its handle, or null.
  virtual HANDLE StartThread(LPTHREAD_START_ROUTINE routine, void* argument) = 0;

 protected:
  ~RequestHandler() = default;
};

/// Serves one request for the selection in `data` (kept by the caller). The dialog is wanted
/// when `controlHeld`, else when AlwaysShowDialog is on; then a DialogWorker is started with a
/// reference on `data` and a module lock of its own, and S_OK says only that it started.
/// Otherwise the selection is copied at once with DefaultPattern. E_INVALIDARG for a null
/// `data` (nothing read, no lock taken); E_FAIL when the selection cannot be had, the copy
/// fails or no thread can be started.
HRESULT DispatchRequest(IDataObject* data, bool controlHeld, RequestHandler& handler);

}  // namespace listcraft
