// The special folders through the shell's item identifier lists, the Windows folder, and the
// module's file name and strings.
#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <cwchar>
#include <memory>
#include <new>

#include "platform/host.h"
#include "platform/module_folders.h"
#include "platform/text.h"
#include "platform/unicode.h"
#include "platform/win32/scoped_win32.h"
#include "platform/win32/wide_text.h"

namespace listcraft {
namespace {

HMODULE ModuleOf(ModuleHandle module) {
  return module ? static_cast<HMODULE>(module) : GetModuleHandleW(nullptr);
}

// Every path comes from the wide calls, in UTF-8, so a folder named in any script stays whole.
class Win32ModuleFolders : public ModuleFolders {
 public:
  bool GetSpecialFolderPath(int folder, char* out) override {
    if (!out) return false;
    ComPtr<IMalloc> allocator;
    if (FAILED(SHGetMalloc(allocator.Receive()))) return false;
    ScopedMallocBlock<ITEMIDLIST> list(allocator.get());
    if (FAILED(SHGetSpecialFolderLocation(nullptr, folder, list.Receive()))) return false;
    wchar_t path[MAX_PATH] = {};
    if (!SHGetPathFromIDListW(list.get(), path)) return false;
    WideToUtf8(path, std::wcslen(path), out, kMaxSettingsPath);
    return true;
  }

  size_t GetWindowsFolder(char* out, size_t size) override {
    if (!out || size == 0) return 0;
    wchar_t path[MAX_PATH];
    UINT n = GetWindowsDirectoryW(path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH || Utf8Length(reinterpret_cast<const char16_t*>(path), n) >= size) {
      return 0;
    }
    return WideToUtf8(path, n, out, size);
  }

  size_t GetModulePath(ModuleHandle module, char* out, size_t size) override {
    if (!out || size == 0) return 0;
    // The longest path the wide call gives; a longer one is cut, and some versions then leave
    // it without its NUL.
    constexpr DWORD kUnits = 32768;
    std::unique_ptr<wchar_t[]> path(new (std::nothrow) wchar_t[kUnits]);
    if (!path) return 0;
    DWORD n = GetModuleFileNameW(ModuleOf(module), path.get(), kUnits);
    if (n >= kUnits) n = kUnits - 1;
    return WideToUtf8(path.get(), n, out, size);
  }

  size_t LoadModuleString(ModuleHandle module, unsigned id, char* out, size_t size) override {
    if (!out || size == 0) return 0;
    // With no buffer the call gives a pointer to the string in the resource, not terminated.
    const wchar_t* text = nullptr;
    int n = LoadStringW(ModuleOf(module), id, reinterpret_cast<LPWSTR>(&text), 0);
    if (n > 0 && text) return WideToUtf8(text, static_cast<size_t>(n), out, size);
    const char* fallback = id == kStringSendToEntry    ? kSendToEntryText
                           : id == kStringSettingsFile ? kSettingsFileText
                                                       : "";
    return CopyBounded(out, size, fallback);
  }
};

}  // namespace

ModuleFolders& HostModuleFolders() {
  static Win32ModuleFolders instance;
  return instance;
}

}  // namespace listcraft
