#include "shell/win32/shell_extension.h"

#include <cstddef>
#include <new>

#include "platform/win32/guarded_win32.h"
#include "platform/win32/scoped_win32.h"
#include "resources/resource.h"
#include "shell/win32/module_lock.h"

namespace listcraft {
namespace {

bool ControlHeld() { return GetKeyState(VK_CONTROL) < 0; }

int BufferChars(UINT size) { return size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size); }

// The ANSI item record as the platform first published it, without hbmpItem (44 bytes on
// 32-bit Windows). Its size follows the pointer width: a 64-bit menu refuses the 32-bit size.
constexpr UINT kMenuItemInfoSize = offsetof(MENUITEMINFOA, hbmpItem);

// The menu bitmap, made on the first menu and given back at process detach, and its lock.
struct MenuPicture {
  CriticalSection lock;
  ScopedGdiObject<HBITMAP> bitmap;
};

MenuPicture& Picture() {
  static MenuPicture picture;
  return picture;
}

}  // namespace

HBITMAP MenuBitmap() {
  MenuPicture& picture = Picture();
  ScopedLock lock(picture.lock);
  if (!picture.bitmap.get()) {
    picture.bitmap.Reset(LoadBitmapA(Module().instance, MAKEINTRESOURCEA(IDB_MENU_ITEM)));
  }
  return picture.bitmap.get();
}

void ReleaseMenuBitmap() {
  MenuPicture& picture = Picture();
  ScopedLock lock(picture.lock);
  picture.bitmap.Reset();
}

HRESULT ShellExtension::Create(RequestHandler& requests, REFIID riid, void** ppv) {
  ShellExtension* object = new (std::nothrow) ShellExtension(requests);
  if (!object) return E_OUTOFMEMORY;
  object->AddRef();
  HRESULT hr = object->QueryInterface(riid, ppv);
  object->Release();  // destroys the object again when the query failed
  return hr;
}

ShellExtension::ShellExtension(RequestHandler& requests) : requests_(requests) { LockModule(); }

ShellExtension::~ShellExtension() {
  dataObject_.Reset();
  UnlockModule();
}

STDMETHODIMP ShellExtension::QueryInterface(REFIID riid, void** ppv) noexcept {
  return GuardedCom([&] {
    const InterfaceEntry interfaces[] = {
        {&IID_IPersistFile, static_cast<IPersistFile*>(this)},
        {&IID_IDropTarget, static_cast<IDropTarget*>(this)},
        {&IID_IShellExtInit, static_cast<IShellExtInit*>(this)},
        {&IID_IContextMenu, static_cast<IContextMenu*>(this)},
    };
    return FindInterface(interfaces, riid, ppv);
  });
}

STDMETHODIMP_(ULONG) ShellExtension::AddRef() noexcept { return ++refCount_; }

STDMETHODIMP_(ULONG) ShellExtension::Release() noexcept {
  ULONG count = --refCount_;
  if (count == 0) delete this;
  return count;
}

STDMETHODIMP ShellExtension::GetClassID(CLSID*) noexcept { return E_FAIL; }
STDMETHODIMP ShellExtension::IsDirty() noexcept { return S_FALSE; }
STDMETHODIMP ShellExtension::Load(LPCOLESTR, DWORD) noexcept { return S_OK; }
STDMETHODIMP ShellExtension::Save(LPCOLESTR, BOOL) noexcept { return E_FAIL; }
STDMETHODIMP ShellExtension::SaveCompleted(LPCOLESTR) noexcept { return E_FAIL; }
STDMETHODIMP ShellExtension::GetCurFile(LPOLESTR*) noexcept { return E_FAIL; }

STDMETHODIMP ShellExtension::DragEnter(IDataObject*, DWORD, POINTL, DWORD*) noexcept {
  return S_OK;
}
STDMETHODIMP ShellExtension::DragOver(DWORD, POINTL, DWORD*) noexcept { return S_OK; }
STDMETHODIMP ShellExtension::DragLeave() noexcept { return S_OK; }

STDMETHODIMP ShellExtension::Drop(IDataObject* data, DWORD, POINTL, DWORD*) noexcept {
  return GuardedCom([&] { return DispatchRequest(data, ControlHeld(), requests_); });
}

STDMETHODIMP ShellExtension::Initialize(PCIDLIST_ABSOLUTE, IDataObject* data, HKEY) noexcept {
  return GuardedCom([&] {
    dataObject_.Assign(data);
    return S_OK;
  });
}

STDMETHODIMP ShellExtension::QueryContextMenu(HMENU menu, UINT index, UINT idCmdFirst, UINT,
                                              UINT flags) noexcept {
  return GuardedCom([&] {
    if (flags & 0xF) return MAKE_HRESULT(SEVERITY_SUCCESS, FACILITY_NULL, 0);
    MENUITEMINFOA item = {};
    item.cbSize = kMenuItemInfoSize;
    item.fMask = MIIM_STATE | MIIM_ID | MIIM_CHECKMARKS | MIIM_TYPE;
    item.fType = MFT_STRING;
    item.fState = 0;
    item.wID = idCmdFirst;
    item.hbmpUnchecked = MenuBitmap();
    item.dwTypeData = const_cast<char*>(kMenuItemText);
    InsertMenuItemA(menu, index, TRUE, &item);
    return MAKE_HRESULT(SEVERITY_SUCCESS, FACILITY_NULL, 1);
  });
}

STDMETHODIMP ShellExtension::InvokeCommand(CMINVOKECOMMANDINFO* info) noexcept {
  return GuardedCom([&] {
    // Offset 0 is the null pointer: a verb string and every other offset are not ours.
    if (!info || info->lpVerb != nullptr) return E_INVALIDARG;
    return DispatchRequest(dataObject_.get(), ControlHeld(), requests_);
  });
}

STDMETHODIMP ShellExtension::GetCommandString(UINT_PTR idCmd, UINT kind, UINT*, CHAR* name,
                                              UINT size) noexcept {
  return GuardedCom([&] {
    if (idCmd != 0 || !name || size == 0) return S_OK;
    HINSTANCE instance = Module().instance;
    if (kind & GCS_UNICODE) {
      LPWSTR wide = reinterpret_cast<LPWSTR>(name);
      if (LoadStringW(instance, IDS_MENU_HELP, wide, BufferChars(size)) == 0) wide[0] = 0;
    } else {
      if (LoadStringA(instance, IDS_MENU_HELP, name, BufferChars(size)) == 0) name[0] = 0;
    }
    return S_OK;
  });
}

}  // namespace listcraft
