// The special folders through the shell's item identifier lists, the Windows folder, and the
// module's file name and strings.
#include <windows.h>
#include <shlobj.h>

#include <cstring>

#include "platform/host.h"
#include "platform/module_folders.h"
#include "platform/text.h"
#include "platform/win32/scoped_win32.h"

namespace listcraft {
namespace {

HMODULE ModuleOf(ModuleHandle module) {
  return module ? static_cast<HMODULE>(module) : GetModuleHandleA(nullptr);
}

class Win32ModuleFolders : public ModuleFolders {
 public:
  bool GetSpecialFolderPath(int folder, char* out) override {
    if (!out) return false;
    ComPtr<IMalloc> allocator;
    if (FAILED(SHGetMalloc(allocator.Receive()))) return false;
    ScopedMallocBlock<ITEMIDLIST> list(allocator.get());
    if (FAILED(SHGetSpecialFolderLocation(nullptr, folder, list.Receive()))) return false;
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
