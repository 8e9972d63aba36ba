// Owners of Win32 resources: handles, registry keys, GDI objects, image lists, global memory and
// its locks, the open clipboard, storage media, COM interface pointers, COM apartments and
// critical sections, named mutexes. Each owner gives back what it holds on every way out, so no
// function needs a cleanup ladder. Every Win32 file of the project takes its owners from here.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <cstddef>

namespace listcraft {

/// Owns one handle of the kind `Traits` describes: `Traits::Handle` is its type,
/// `Traits::Empty()` the value that holds nothing, `Traits::IsValid(h)` tells a handle to close,
/// and `Traits::Close(h)` gives it back. Movable, not copyable.
template <class Traits>
class ScopedHandleOf {
 public:
  using Handle = typename Traits::Handle;

  ScopedHandleOf() = default;
  /// Takes over `handle`, which may be empty or invalid (then nothing is closed).
  explicit ScopedHandleOf(Handle handle) : handle_(handle) {}
  ~ScopedHandleOf() { Reset(); }
  ScopedHandleOf(ScopedHandleOf&& other) noexcept : handle_(other.Release()) {}
  ScopedHandleOf& operator=(ScopedHandleOf&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  ScopedHandleOf(const ScopedHandleOf&) = delete;
  ScopedHandleOf& operator=(const ScopedHandleOf&) = delete;

  Handle get() const { return handle_; }
  bool valid() const { return Traits::IsValid(handle_); }
  explicit operator bool() const { return valid(); }

  /// Closes what is held, then holds `handle`.
  void Reset(Handle handle = Traits::Empty()) {
    Handle old = handle_;
    handle_ = handle;
    if (Traits::IsValid(old)) Traits::Close(old);
  }
  /// Gives up ownership: the caller (or the control or system that took the handle) closes it.
  Handle Release() {
    Handle handle = handle_;
    handle_ = Traits::Empty();
    return handle;
  }
  /// The place for an out-parameter; whatever was held is closed first.
  Handle* Receive() {
    Reset();
    return &handle_;
  }

 private:
  Handle handle_ = Traits::Empty();
};

namespace scoped_traits {

// A kernel object (file, thread, event, process): CreateFile's failure value counts as empty.
struct KernelHandle {
  using Handle = HANDLE;
  static Handle Empty() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { CloseHandle(h); }
};

struct FindHandle {
  using Handle = HANDLE;
  static Handle Empty() { return INVALID_HANDLE_VALUE; }
  static bool IsValid(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { FindClose(h); }
};

// Handles that are empty when null.
template <class H>
struct NullIsEmpty {
  using Handle = H;
  static Handle Empty() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
};

struct RegistryKey : NullIsEmpty<HKEY> {
  static void Close(Handle h) { RegCloseKey(h); }
};
struct GlobalMemory : NullIsEmpty<HGLOBAL> {
  static void Close(Handle h) { GlobalFree(h); }
};
struct Library : NullIsEmpty<HMODULE> {
  static void Close(Handle h) { FreeLibrary(h); }
};
template <class H>
struct GdiObject : NullIsEmpty<H> {
  static void Close(H h) { DeleteObject(h); }
};
struct MemoryDc : NullIsEmpty<HDC> {
  static void Close(Handle h) { DeleteDC(h); }
};
struct Menu : NullIsEmpty<HMENU> {
  static void Close(Handle h) { DestroyMenu(h); }
};
struct Icon : NullIsEmpty<HICON> {
  static void Close(Handle h) { DestroyIcon(h); }
};
struct ImageList : NullIsEmpty<HIMAGELIST> {
  static void Close(Handle h) { ImageList_Destroy(h); }
};
template <class T>
struct CoTaskMemory : NullIsEmpty<T*> {
  static void Close(T* p) { CoTaskMemFree(p); }
};

}  // namespace scoped_traits

/// A kernel handle (file, thread, event, process), given back with CloseHandle.
using ScopedHandle = ScopedHandleOf<scoped_traits::KernelHandle>;
/// A search handle of FindFirstFile, given back with FindClose.
using ScopedFindHandle = ScopedHandleOf<scoped_traits::FindHandle>;
/// An open registry key, given back with RegCloseKey.
using ScopedRegistryKey = ScopedHandleOf<scoped_traits::RegistryKey>;
/// A block of GlobalAlloc, given back with GlobalFree unless released (SetClipboardData takes
/// the block over only when it succeeds).
using ScopedGlobalMemory = ScopedHandleOf<scoped_traits::GlobalMemory>;
/// A library reference of LoadLibrary or GetModuleHandleEx, given back with FreeLibrary.
using ScopedLibrary = ScopedHandleOf<scoped_traits::Library>;
/// A GDI object (font, brush, bitmap, pen), given back with DeleteObject.
template <class H>
using ScopedGdiObject = ScopedHandleOf<scoped_traits::GdiObject<H>>;
using ScopedFont = ScopedGdiObject<HFONT>;
using ScopedBitmap = ScopedGdiObject<HBITMAP>;
/// A memory device context of CreateCompatibleDC, given back with DeleteDC.
using ScopedMemoryDc = ScopedHandleOf<scoped_traits::MemoryDc>;
/// A menu not attached to a window, given back with DestroyMenu.
using ScopedMenu = ScopedHandleOf<scoped_traits::Menu>;
/// An icon made at run time (CreateIconIndirect, ImageList_GetIcon), given back with DestroyIcon.
using ScopedIcon = ScopedHandleOf<scoped_traits::Icon>;
/// An image list until a control takes it over (Release); given back with ImageList_Destroy.
using ScopedImageList = ScopedHandleOf<scoped_traits::ImageList>;
/// A block of the COM task allocator (an item identifier list of the shell, a string a COM
/// method returned), given back with CoTaskMemFree.
template <class T>
using ScopedCoTaskMemory = ScopedHandleOf<scoped_traits::CoTaskMemory<T>>;

/// GlobalLock for this object's life. A null block, or one that cannot be locked, gives null
/// data and size 0.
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
  template <class T>
  T* as() const {
    return static_cast<T*>(data_);
  }
  /// GlobalSize of the locked block: it may be larger than what was asked of GlobalAlloc.
  size_t size() const { return data_ ? GlobalSize(block_) : 0; }

 private:
  HGLOBAL block_;
  void* data_;
};

/// The clipboard, opened for `owner` (null: the calling task) for this object's life. ok() is
/// false when another window holds it open; then nothing is closed.
class ScopedClipboard {
 public:
  explicit ScopedClipboard(HWND owner = nullptr) { Open(owner); }
  ~ScopedClipboard() {
    if (open_) CloseClipboard();
  }
  ScopedClipboard(const ScopedClipboard&) = delete;
  ScopedClipboard& operator=(const ScopedClipboard&) = delete;
  bool ok() const { return open_; }
  /// Tries again to open it (for a caller that waits while another program holds it); true
  /// when it is open now.
  bool Open(HWND owner = nullptr) {
    if (!open_) open_ = OpenClipboard(owner) != FALSE;
    return open_;
  }

 private:
  bool open_ = false;
};

/// The device context of `window` (null: the screen) from GetDC, given back with ReleaseDC.
class ScopedWindowDc {
 public:
  explicit ScopedWindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~ScopedWindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  ScopedWindowDc(const ScopedWindowDc&) = delete;
  ScopedWindowDc& operator=(const ScopedWindowDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

/// Paints between BeginPaint and EndPaint.
class ScopedPaint {
 public:
  explicit ScopedPaint(HWND window) : window_(window) { dc_ = BeginPaint(window, &paint_); }
  ~ScopedPaint() { EndPaint(window_, &paint_); }
  ScopedPaint(const ScopedPaint&) = delete;
  ScopedPaint& operator=(const ScopedPaint&) = delete;
  HDC dc() const { return dc_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_;
};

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

  /// Takes a reference on `p` (which may be null) first, then releases the old pointer, so that
  /// assigning the pointer already held never lets the object go.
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

/// A block that a COM allocator (IMalloc, such as the shell's) handed out, freed with that same
/// allocator. The allocator must outlive this object.
template <class T>
class ScopedMallocBlock {
 public:
  explicit ScopedMallocBlock(IMalloc* allocator) : allocator_(allocator) {}
  ~ScopedMallocBlock() {
    if (block_ && allocator_) allocator_->Free(block_);
  }
  ScopedMallocBlock(const ScopedMallocBlock&) = delete;
  ScopedMallocBlock& operator=(const ScopedMallocBlock&) = delete;
  /// The place for an out-parameter; call once.
  T** Receive() { return &block_; }
  T* get() const { return block_; }

 private:
  IMalloc* allocator_;
  T* block_ = nullptr;
};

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
  bool entered() const { return entered_; }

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

/// Holds `section` entered for this object's life.
class ScopedLock {
 public:
  explicit ScopedLock(CriticalSection& section) : section_(section) { section_.Enter(); }
  ~ScopedLock() { section_.Leave(); }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

 private:
  CriticalSection& section_;
};

/// Holds the named mutex `name`, shared by every process that names it, for this object's life:
/// waits until no other holder has it (one abandoned by a process that died holding it counts
/// as free). held() is false, with the reason in GetLastError, when the mutex could not be made
/// or waited for.
class ScopedNamedMutex {
 public:
  explicit ScopedNamedMutex(const wchar_t* name) : mutex_(CreateMutexW(nullptr, FALSE, name)) {
    if (!mutex_) return;
    const DWORD waited = WaitForSingleObject(mutex_.get(), INFINITE);
    held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
  }
  ~ScopedNamedMutex() {
    if (held_) ReleaseMutex(mutex_.get());
  }
  ScopedNamedMutex(const ScopedNamedMutex&) = delete;
  ScopedNamedMutex& operator=(const ScopedNamedMutex&) = delete;
  bool held() const { return held_; }

 private:
  ScopedHandleOf<scoped_traits::KernelHandle> mutex_;
  bool held_ = false;
};

}  // namespace listcraft
