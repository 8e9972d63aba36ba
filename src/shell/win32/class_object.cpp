#include "shell/win32/class_object.h"

#include "platform/win32/guarded_win32.h"
#include "shell/win32/module_lock.h"

namespace listcraft {

STDMETHODIMP ClassObject::QueryInterface(REFIID riid, void** ppv) noexcept {
  return GuardedCom([&] {
    const InterfaceEntry interfaces[] = {
        {&IID_IClassFactory, static_cast<IClassFactory*>(this)},
    };
    return FindInterface(interfaces, riid, ppv);
  });
}

STDMETHODIMP_(ULONG) ClassObject::AddRef() noexcept {
  ScopedLock lock(lock_);
  LONG count = InterlockedIncrement(&refCount_);
  if (count == 2) LockModule();
  return static_cast<ULONG>(count);
}

STDMETHODIMP_(ULONG) ClassObject::Release() noexcept {
  LONG count;
  {
    ScopedLock lock(lock_);
    count = InterlockedDecrement(&refCount_);
    if (count == 1) UnlockModule();
  }
  if (count == 0) delete this;
  return static_cast<ULONG>(count);
}

STDMETHODIMP ClassObject::CreateInstance(IUnknown* outer, REFIID riid, void** ppv) noexcept {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  return GuardedCom([&] { return maker_.MakeObject(riid, ppv); });
}

STDMETHODIMP ClassObject::LockServer(BOOL lock) noexcept {
  if (lock) {
    LockModule();
  } else {
    UnlockModule();
  }
  return S_OK;
}

}  // namespace listcraft
