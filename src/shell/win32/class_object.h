// The class object: makes the objects of one class. The module holds its first reference;
// only the references beyond that one count as held from outside and take a module lock.
#pragma once

#include <windows.h>

#include <objbase.h>

#include "shell/win32/com_support.h"

namespace listcraft {

/// Makes the objects of one class.
class ObjectMaker {
 public:
  /// A new object queried for `riid` (no aggregation); the caller holds the only reference.
  virtual HRESULT MakeObject(REFIID riid, void** ppv) = 0;

 protected:
  ~ObjectMaker() = default;
};

class ClassObject final : public IClassFactory {
 public:
  /// Starts with one reference, the module's. `maker` outlives the object.
  explicit ClassObject(ObjectMaker& maker) : maker_(maker) {}

  // Every method is noexcept; CreateInstance enters through GuardedCom, so an exception inside
  // becomes E_OUTOFMEMORY or E_UNEXPECTED for the caller.

  // IUnknown: IClassFactory and IUnknown.
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) noexcept override;
  /// The count changes atomically under the object's own lock; its rise to 2 takes the module
  /// lock of the outside holders and its fall to 1 gives it back.
  STDMETHODIMP_(ULONG) AddRef() noexcept override;
  STDMETHODIMP_(ULONG) Release() noexcept override;

  // IClassFactory
  /// E_POINTER for a null ppv; CLASS_E_NOAGGREGATION for any outer object; E_OUTOFMEMORY;
  /// E_NOINTERFACE (the new object destroyed again) when it lacks riid.
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) noexcept override;
  /// TRUE takes a module lock, FALSE gives one back; S_OK, unpaired calls not checked.
  STDMETHODIMP LockServer(BOOL lock) noexcept override;

 private:
  ~ClassObject() = default;

  volatile LONG refCount_ = 1;
  CriticalSection lock_;
  ObjectMaker& maker_;
};

}  // namespace listcraft
