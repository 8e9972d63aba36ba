// The module's one component object: the context-menu handler of files and directories and the
// drop handler of the ".Listcraft" file type. Both roles end in DispatchRequest.
//
// Threading model Apartment: every method runs on the thread that created the object, so the
// reference count is a plain counter. The object holds a module lock while it lives.
#pragma once

#include <windows.h>

#include <objidl.h>
#include <oleidl.h>
#include <shlobj.h>

#include "shell/win32/com_support.h"
#include "shell/win32/dispatch.h"

namespace listcraft {

/// The menu item's text; fixed, not taken from the string table.
constexpr const char kMenuItemText[] = "List&craft";

class ShellExtension final : public IPersistFile,
                             public IDropTarget,
                             public IShellExtInit,
                             public IContextMenu {
 public:
  /// The object maker of the class table: a new object queried for `riid`, whose requests go to
  /// `requests` (which outlives it); the caller holds the only reference. E_OUTOFMEMORY, or the
  /// query's failure (the object destroyed again).
  static HRESULT Create(RequestHandler& requests, REFIID riid, void** ppv);

  // Every method is noexcept: the ones that do more than answer a constant enter through
  // GuardedCom, so an exception inside becomes E_OUTOFMEMORY or E_UNEXPECTED for the caller.

  // IUnknown, shared by the four interfaces. The table is searched in the order IPersistFile,
  // IDropTarget, IShellExtInit, IContextMenu; IUnknown is answered with the IPersistFile pointer.
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) noexcept override;
  STDMETHODIMP_(ULONG) AddRef() noexcept override;
  STDMETHODIMP_(ULONG) Release() noexcept override;

  // IPersist / IPersistFile: a drop handler must have them; only Load does anything (S_OK).
  STDMETHODIMP GetClassID(CLSID* classId) noexcept override;
  STDMETHODIMP IsDirty() noexcept override;
  STDMETHODIMP Load(LPCOLESTR fileName, DWORD mode) noexcept override;
  STDMETHODIMP Save(LPCOLESTR fileName, BOOL remember) noexcept override;
  STDMETHODIMP SaveCompleted(LPCOLESTR fileName) noexcept override;
  STDMETHODIMP GetCurFile(LPOLESTR* fileName) noexcept override;

  // IDropTarget: the effect is left as the caller passed it. Drop reads the Control key as it
  // is now and dispatches the dropped data object.
  STDMETHODIMP DragEnter(IDataObject* data, DWORD keyState, POINTL pt,
                         DWORD* effect) noexcept override;
  STDMETHODIMP DragOver(DWORD keyState, POINTL pt, DWORD* effect) noexcept override;
  STDMETHODIMP DragLeave() noexcept override;
  STDMETHODIMP Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) noexcept override;

  // IShellExtInit: keeps the data object (a null one clears it); S_OK.
  STDMETHODIMP Initialize(PCIDLIST_ABSOLUTE folder, IDataObject* data,
                          HKEY progId) noexcept override;

  // IContextMenu
  /// Flags with any of the four lowest bits set: 0, no item. Else inserts "List&craft" with
  /// bitmap 105 at `index` as command idCmdFirst and returns 1, whether the insertion worked.
  STDMETHODIMP QueryContextMenu(HMENU menu, UINT index, UINT idCmdFirst, UINT idCmdLast,
                                UINT flags) noexcept override;
  /// Offset 0 only (E_INVALIDARG otherwise); DispatchRequest with the kept data object.
  STDMETHODIMP InvokeCommand(CMINVOKECOMMANDINFO* info) noexcept override;
  /// For command 0, string 2000 cut to `size` characters with its NUL, UTF-16 when the kind
  /// has GCS_UNICODE; S_OK for every command and kind.
  STDMETHODIMP GetCommandString(UINT_PTR idCmd, UINT kind, UINT* reserved, CHAR* name,
                                UINT size) noexcept override;

 private:
  explicit ShellExtension(RequestHandler& requests);
  ~ShellExtension();
  ShellExtension(const ShellExtension&) = delete;
  ShellExtension& operator=(const ShellExtension&) = delete;

  ULONG refCount_ = 0;
  RequestHandler& requests_;
  ComPtr<IDataObject> dataObject_;
};

/// Bitmap 105, the menu item's picture: loaded on the first call in the process (the shell asks
/// for a menu at every right-click, so loading it per menu would leak a GDI object each time).
/// Null when it cannot be loaded.
HBITMAP MenuBitmap();
/// Deletes the menu bitmap; for the module's process detach.
void ReleaseMenuBitmap();

}  // namespace listcraft
