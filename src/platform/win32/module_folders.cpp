// The special folders through the shell's item identifier lists, the Windows folder, and the
// module's file name and strings.
#include <windows.h>
#include <shlobj.h>

#include <cstring>

#include "platform/host.h"
#include "platform/module_folders.h"
#include "platform/text.h"

namespace listcraft {
namespace {

// Owns a COM interface pointer: released on every way out.
template <typename T>
class Owned {
 public:
  ~Owned() {
    if (p_) p_->Release();
  }
  T** out() { return &p_; }
  T* get() const { return p_; }

 private:
  T* p_ = nullptr;
};

// Owns an item identifier list allocated by the shell's allocator.
class OwnedIdList {
 public:
  explicit OwnedIdList(IMalloc* allocator) : allocator_(allocator) {}
  ~OwnedIdList() {
    if (list_) allocator_->Free(list_);
  }
  LPITEMIDLIST* out() { return &list_; }
  LPCITEMIDLIST get() const { return list_; }

 private:
  IMalloc* allocator_;
  LPITEMIDLIST list_ = nullptr;
};

HMODULE ModuleOf(ModuleHandle module) {
  return module ? static_cast<HMODULE>(module) : GetModuleHandleA(nullptr);
}

class Win32ModuleFolders : public ModuleFolders {
 public:
  bool GetSpecialFolderPath(int folder, char* out) override {
    if (!out) return false;
    Owned<IMalloc> allocator;
    if (FAILED(SHGetMalloc(allocator.out()))) return false;
    OwnedIdList list(allocator.get());
    if (FAILED(SHGetSpecialFolderLocation(nullptr, folder, list.out()))) return false;
    return SHGetPathFromIDListA(list.get(), out) != FALSE;
  }

  size_t GetWindowsFolder(char* out, size_t size) override {
    if (!out || size == 0) return 0;
    UINT n = GetWindowsDirectoryA(out, static_cast<UINT>(size));
    return n < size ? n : 0;
  }

  size_t GetModulePath(ModuleHandle module, char* out, size_t size) override {
    if (!out || size == 0) return 0;
    DWORD n = GetModuleFileNameA(ModuleOf(module), out, static_cast<DWORD>(size));
    if (n >= size) {  // cut: some versions leave it without its NUL
      out[size - 1] = '\0';
      n = static_cast<DWORD>(size - 1);
    }
    return n;
  }

  size_t LoadModuleString(ModuleHandle module, unsigned id, char* out, size_t size) override {
    if (!out || size == 0) return 0;
    int n = LoadStringA(ModuleOf(module), id, out, static_cast<int>(size));
    if (n > 0) return static_cast<size_t>(n);
    const char* text = id == kStringSendToEntry    ? kSendToEntryText
                       : id == kStringSettingsFile ? kSettingsFileText
                                                   : "";
    return CopyBounded(out, size, text);
  }
};

}  // namespace

ModuleFolders& HostModuleFolders() {
  static Win32ModuleFolders instance;
  return instance;
}

}  // namespace listcraft
