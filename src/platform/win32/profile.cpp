// The platform's own profile calls.
#include <windows.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/host.h"
#include "platform/profile.h"
#include "platform/win32/wide_text.h"

namespace listcraft {
namespace {

bool HasLineBreak(const char* s) { return s && std::strpbrk(s, "\r\n") != nullptr; }

class Win32Profile : public Profile {
 public:
  size_t GetString(const char* file, const char* section, const char* key, const char* fallback,
                   char* out, size_t size) override {
    if (!out || size == 0) return 0;
    return GetPrivateProfileStringA(section, key, fallback ? fallback : "", out, Clamp(size), file);
  }

  int32_t GetInt(const char* file, const char* section, const char* key,
                 int32_t fallback) override {
    return static_cast<int32_t>(GetPrivateProfileIntA(section, key, fallback, file));
  }

  size_t GetSection(const char* file, const char* section, char* out, size_t size) override {
    if (!out || size < 2) return 0;
    return GetPrivateProfileSectionA(section, out, Clamp(size), file);
  }

  bool WriteString(const char* file, const char* section, const char* key,
                   const char* value) override {
    // A line break inside a key or value would write lines of its own into the file.
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
    return WritePrivateProfileStringA(section, key, value, file) != FALSE;
  }

  bool WriteSection(const char* file, const char* section, const char* list) override {
    if (!list || HasLineBreak(section)) return false;
    for (const char* entry = list; *entry; entry += std::strlen(entry) + 1) {
      if (HasLineBreak(entry)) return false;
    }
    return WritePrivateProfileSectionA(section, list, file) != FALSE;
  }

  bool GetStruct(const char* file, const char* section, const char* key, void* data,
                 size_t size) override {
    // Wine fills the buffer even when the checksum fails; the caller's data is kept whole.
    std::string scratch(size, '\0');
    if (!data || !GetPrivateProfileStructA(section, key, &scratch[0], Clamp(size), file)) {
      return false;
    }
    std::memcpy(data, scratch.data(), size);
    return true;
  }

  bool WriteStruct(const char* file, const char* section, const char* key, const void* data,
                   size_t size) override {
    return WritePrivateProfileStructA(section, key, const_cast<void*>(data), Clamp(size), file) !=
           FALSE;
  }

  // One named mutex in the user's session ("Local\") serialises the updates of every process of
  // the user; a mutex is recursive for its owning thread, so the locks nest. A mutex abandoned
  // by a process that died holding it is owned all the same.
  void* LockUpdates(const char* file) override {
    if (!file || !*file) return nullptr;
    HANDLE mutex = CreateMutexA(nullptr, FALSE, "Local\\Listcraft.SettingsUpdate");
    if (!mutex) return nullptr;
    DWORD waited = WaitForSingleObject(mutex, INFINITE);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
      CloseHandle(mutex);
      return nullptr;
    }
    return mutex;
  }

  void UnlockUpdates(void* token) override {
    if (!token) return;
    ReleaseMutex(static_cast<HANDLE>(token));
    CloseHandle(static_cast<HANDLE>(token));
  }

  FileState CheckFile(const char* file, std::string* why) override {
    if (!file || !*file) return FileState::kMissing;
    DWORD attributes = GetFileAttributesA(file);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        return FileState::kMissing;
      }
      *why = ErrorText(error);
      return FileState::kUnusable;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      *why = "it is a folder";
      return FileState::kUnusable;
    }
    HANDLE handle = CreateFileA(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      *why = ErrorText(GetLastError());
      return FileState::kUnusable;
    }
    CloseHandle(handle);
    return FileState::kReadable;
  }

  // A handle that shares reading, writing and deletion leaves every other reader and writer
  // alone and only refuses an opener that wants the file to itself.
  void* HoldForReading(const char* file, FileState* state, std::string* why) override {
    *state = CheckFile(file, why);
    if (*state != FileState::kReadable) return nullptr;
    HANDLE handle =
        CreateFileA(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return handle;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      *state = FileState::kMissing;
    } else {
      *state = FileState::kUnusable;
      *why = ErrorText(error);
    }
    return nullptr;
  }

  void ReleaseRead(void* token) override {
    if (token) CloseHandle(static_cast<HANDLE>(token));
  }

 private:
  static std::string ErrorText(DWORD error) {
    char text[256] = "";
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             error, 0, text, sizeof text, nullptr);
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == '.')) --n;
    text[n] = '\0';
    return n ? std::string(text) : "error " + std::to_string(error);
  }

  static DWORD Clamp(size_t size) {
    return size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(size);
  }
};

// The same calls for a store in UTF-8: the ANSI profile calls read and write the file in the
// ANSI code page, and the store's texts are converted from and to it.
class Win32Utf8Profile final : public Win32Profile {
 public:
  size_t ToStoreText(const char* text, char* out, size_t size) override {
    if (!out || size == 0) return 0;
    out[0] = '\0';
    const int bytes = text ? static_cast<int>(std::strlen(text)) : 0;
    if (bytes == 0) return 0;
    // No ANSI code page gives more UTF-16 units than bytes.
    std::unique_ptr<wchar_t[]> wide(new (std::nothrow) wchar_t[bytes]);
    if (!wide) return 0;
    const int units = MultiByteToWideChar(CP_ACP, 0, text, bytes, wide.get(), bytes);
    if (units <= 0) return 0;
    return WideToUtf8(wide.get(), static_cast<size_t>(units), out, size);
  }

  // A character that the code page lacks would be written as '?' (or, by a best-fit mapping,
  // as a look-alike such as 'a' for U+0101), so a conversion counts only when it converts back
  // to the very same text.
  bool ToFileText(const char* text, char* out, size_t size) override {
    if (!out || size == 0) return false;
    out[0] = '\0';
    WideText wide(text);
    if (!wide.ok()) return false;
    const int units = static_cast<int>(wide.size());
    if (units == 0) return true;
    const UINT codePage = GetACP();
    // The UTF-8 code page takes no best-fit flag and reports no default character.
    const bool utf8 = codePage == CP_UTF8;
    BOOL usedDefault = FALSE;
    const int bytes =
        WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, wide.get(), units, out,
                            static_cast<int>(size > 0x7FFFFFFF ? 0x7FFFFFFF : size - 1), nullptr,
                            utf8 ? nullptr : &usedDefault);
    if (bytes <= 0 || usedDefault) {
      out[0] = '\0';
      return false;
    }
    out[bytes] = '\0';
    std::unique_ptr<wchar_t[]> back(new (std::nothrow) wchar_t[units]);
    const bool same =
        back && MultiByteToWideChar(CP_ACP, 0, out, bytes, back.get(), units) == units &&
        std::memcmp(back.get(), wide.get(), static_cast<size_t>(units) * sizeof(wchar_t)) == 0;
    if (!same) out[0] = '\0';
    return same;
  }
};

}  // namespace

Profile& HostProfile() {
  static Win32Profile instance;
  return instance;
}

Profile& HostUtf8Profile() {
  static Win32Utf8Profile instance;
  return instance;
}

}  // namespace listcraft
