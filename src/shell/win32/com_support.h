// Owners for COM pointers, storage media, global locks, apartments and critical sections, and
// the interface-table search that every QueryInterface of the module uses.
#pragma once

#include <windows.h>

#include <objbase.h>

#include <cstddef>

namespace listcraft {

/// Holds one reference on a COM object and gives it back on every way out.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  /// Takes over a reference the caller already holds.
  static ComPtr Adopt(T* p) {
    ComPtr result;
    result.p_ = p;
    return result;
  }
  ComPtr(const ComPtr& other) { Assign(other.p_); }
  ComPtr& operator=(const ComPtr& other) {
    Assign(other.p_);
    return *this;
  }
  ~ComPtr() { Reset(); }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

  /// Takes a reference on `p` (which may be null) first, then releases the old pointer.
  void Assign(T* p) {
    if (p) p->AddRef();
    T* old = p_;
    p_ = p;
    if (old) old->Release();
  }
  void Reset() { Assign(nullptr); }
  /// Hands the reference to the caller.
  T* Detach() {
    T* p = p_;
    p_ = nullptr;
    return p;
  }
  /// The place for an out-parameter; whatever was held is released first.
  T** Receive() {
    Reset();
    return &p_;
  }
  void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }

 private:
  T* p_ = nullptr;
};

/// One row of an interface table: the identifier and the face that answers it.
struct InterfaceEntry {
  const IID* iid;
  IUnknown* face;
};

/// Searches `entries` in order for `riid`; IUnknown is answered with the first entry. On
/// success the face gets one reference and lands in *ppv; otherwise *ppv is null.
/// E_POINTER for a null ppv, E_NOINTERFACE for an identifier not in the table.
HRESULT FindInterface(const InterfaceEntry* entries, size_t count, REFIID riid, void** ppv);

template <size_t N>
HRESULT FindInterface(const InterfaceEntry (&entries)[N], REFIID riid, void** ppv) {
  return FindInterface(entries, N, riid, ppv);
}

/// A storage medium filled by IDataObject::GetData, given back with ReleaseStgMedium.
class ScopedMedium {
 public:
  ScopedMedium() : medium_{} {}
  ~ScopedMedium() { Release(); }
  ScopedMedium(const ScopedMedium&) = delete;
  ScopedMedium& operator=(const ScopedMedium&) = delete;

  /// GetData into this medium (released first); true when the object filled it with global
  /// memory. A medium of another kind is held only to be given back.
  bool Get(IDataObject* data, FORMATETC* format) {
    Release();
    filled_ = data && SUCCEEDED(data->GetData(format, &medium_));
    return global() != nullptr;
  }
  HGLOBAL global() const {
    return filled_ && medium_.tymed == TYMED_HGLOBAL ? medium_.hGlobal : nullptr;
  }
  void Release() {
    if (filled_) ReleaseStgMedium(&medium_);
    filled_ = false;
    medium_ = STGMEDIUM{};
  }

 private:
  STGMEDIUM medium_;
  bool filled_ = false;
};

/// GlobalLock for this object's life.
class ScopedGlobalLock {
 public:
  explicit ScopedGlobalLock(HGLOBAL block)
      : block_(block), data_(block ? GlobalLock(block) : nullptr) {}
  ~ScopedGlobalLock() {
    if (data_) GlobalUnlock(block_);
  }
  ScopedGlobalLock(const ScopedGlobalLock&) = delete;
  ScopedGlobalLock& operator=(const ScopedGlobalLock&) = delete;
  void* data() const { return data_; }
  size_t size() const { return data_ ? GlobalSize(block_) : 0; }

 private:
  HGLOBAL block_;
  void* data_;
};

/// A single-threaded apartment for the calling thread while this object lives, when one could
/// be entered.
class ScopedApartment {
 public:
  ScopedApartment()
      : entered_(
            SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
  }
  ~ScopedApartment() {
    if (entered_) CoUninitialize();
  }
  ScopedApartment(const ScopedApartment&) = delete;
  ScopedApartment& operator=(const ScopedApartment&) = delete;

 private:
  bool entered_;
};

/// A critical section that lives as long as its owner.
class CriticalSection {
 public:
  CriticalSection() { InitializeCriticalSection(&section_); }
  ~CriticalSection() { DeleteCriticalSection(&section_); }
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;
  void Enter() { EnterCriticalSection(&section_); }
  void Leave() { LeaveCriticalSection(&section_); }

 private:
  CRITICAL_SECTION section_;
};

class ScopedLock {
 public:
  explicit ScopedLock(CriticalSection& section) : section_(section) { section_.Enter(); }
  ~ScopedLock() { section_.Leave(); }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

 private:
  CriticalSection& section_;
};

}  // namespace listcraft
