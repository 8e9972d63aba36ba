// The platform's own profile calls, the wide ones: every text crosses the seam in UTF-8 and is
// converted here, so a settings path in any script reaches its file. A file keeps its form (ANSI
// or UTF-16 LE) while it can hold what is written; a write of a character that an ANSI file
// cannot hold first turns the whole file into UTF-16 LE, once.
#include <windows.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>

#include "platform/host.h"
#include "platform/profile.h"
#include "platform/unicode.h"
#include "platform/win32/error_text.h"
#include "platform/win32/profile_form.h"
#include "platform/win32/scoped_win32.h"
#include "platform/win32/wide_text.h"

namespace listcraft {
namespace {

bool HasLineBreak(const char* s) { return s && std::strpbrk(s, "\r\n") != nullptr; }

DWORD Clamp(size_t size) { return size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<DWORD>(size); }

// A null text stays null for the calls (a null key or value has a meaning of its own).
const wchar_t* OrNull(const char* text, const WideText& wide) {
  return text ? wide.get() : nullptr;
}

// A wide buffer of `units` units on the heap, without throwing; ok() false when memory ran out.
class WideBuffer {
 public:
  explicit WideBuffer(size_t units) : data_(new (std::nothrow) wchar_t[units ? units : 1]) {}
  bool ok() const { return data_ != nullptr; }
  wchar_t* get() const { return data_.get(); }

 private:
  std::unique_ptr<wchar_t[]> data_;
};

// The whole of `file` into `bytes`. False when it cannot be opened or read.
bool ReadWholeFile(const wchar_t* file, std::string* bytes) {
  ScopedHandle handle(CreateFileW(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle) return false;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle.get(), &size) || size.QuadPart > 0x7FFFFFFF) return false;
  try {
    bytes->assign(static_cast<size_t>(size.QuadPart), '\0');
  } catch (const std::bad_alloc&) {
    return false;
  }
  DWORD read = 0;
  if (!bytes->empty() &&
      !ReadFile(handle.get(), &(*bytes)[0], static_cast<DWORD>(bytes->size()), &read, nullptr)) {
    return false;
  }
  bytes->resize(read);
  return true;
}

// Whether every character of the UTF-8 `text` (null: none) has a byte form in the ANSI code
// page that converts back to itself; a UTF-8 code page holds them all.
bool FitsCodePage(const char* text);

// Whether the character of `count` wide units converts to the ANSI code page and back to
// itself. A character the code page lacks would be written as '?' or, by a best-fit mapping, as
// a look-alike such as 'a' for U+0101.
bool InCodePage(const wchar_t* character, int count) {
  char bytes[8];
  BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, character, count, bytes,
                                    sizeof bytes, nullptr, &usedDefault);
  if (n <= 0 || usedDefault) return false;
  wchar_t back[4];
  return MultiByteToWideChar(CP_ACP, 0, bytes, n, back, 4) == count &&
         std::memcmp(back, character, static_cast<size_t>(count) * sizeof(wchar_t)) == 0;
}

bool FitsCodePage(const char* text) {
  if (!text) return true;
  const char* p = text;
  while (*p && static_cast<unsigned char>(*p) < 0x80) ++p;
  if (!*p || GetACP() == CP_UTF8) return true;
  for (; *p;) {
    const char* next = NextUtf8Character(p);
    if (static_cast<unsigned char>(*p) >= 0x80) {
      char16_t units[2];
      const size_t n = Utf8ToUtf16(p, static_cast<size_t>(next - p), units, 2);
      if (!InCodePage(reinterpret_cast<const wchar_t*>(units), static_cast<int>(n))) return false;
    }
    p = next;
  }
  return true;
}

class Win32Profile final : public Profile {
 private:
  // Makes `file` ready for a write of `texts` (and of the NUL-separated `list`, when given): an
  // ANSI (or missing) file that cannot hold a character of them becomes UTF-16 LE first; a file
  // in UTF-16 or UTF-8 holds every character and keeps its form, which the wide calls keep.
  // Called under the update lock, so that the change of form and the write that needs it are
  // one update.
  static bool PrepareForWrite(const wchar_t* file, std::initializer_list<const char*> texts,
                              const char* list = nullptr) {
    const ProfileForm form = FindProfileForm(file);
    if (form == ProfileForm::kUtf16 || form == ProfileForm::kUtf8) return true;
    bool convert = false;
    for (const char* text : texts) convert = convert || !FitsCodePage(text);
    for (const char* entry = list; !convert && entry && *entry; entry += std::strlen(entry) + 1) {
      convert = !FitsCodePage(entry);
    }
    return !convert || ConvertProfileToUtf16(file, CP_ACP);
  }

 public:
  size_t GetString(const char* file, const char* section, const char* key, const char* fallback,
                   char* out, size_t size) override {
    if (!out || size == 0) return 0;
    out[0] = '\0';
    WideText wideFile(file), wideSection(section), wideKey(key), wideFallback(fallback);
    // Every unit gives at least one byte: `size` units hold what fits into `size` bytes.
    WideBuffer value(size);
    if (!value.ok() || !wideFile.ok() || !wideFallback.ok()) return 0;
    const DWORD n =
        GetPrivateProfileStringW(OrNull(section, wideSection), OrNull(key, wideKey),
                                 wideFallback.get(), value.get(), Clamp(size), wideFile.get());
    return WideToUtf8(value.get(), n, out, size);
  }

  int32_t GetInt(const char* file, const char* section, const char* key,
                 int32_t fallback) override {
    WideText wideFile(file), wideSection(section), wideKey(key);
    return static_cast<int32_t>(
        GetPrivateProfileIntW(wideSection.get(), wideKey.get(), fallback, wideFile.get()));
  }

  size_t GetSection(const char* file, const char* section, char* out, size_t size) override {
    if (!out || size < 2) return 0;
    out[0] = out[1] = '\0';
    WideText wideFile(file), wideSection(section);
    WideBuffer list(size);
    if (!list.ok() || !wideFile.ok()) return 0;
    const DWORD units =
        GetPrivateProfileSectionW(wideSection.get(), list.get(), Clamp(size), wideFile.get());
    // The platform's sign of a list it may have cut is kept, and a list whose UTF-8 form does
    // not fit is cut too. Each entry converted whole while it fits, with room left for the
    // list's final NUL.
    bool cut = units >= size - 2;
    size_t used = 0;
    for (const wchar_t* entry = list.get(); *entry;) {
      const size_t length = std::wcslen(entry);
      const size_t bytes = Utf8Length(reinterpret_cast<const char16_t*>(entry), length);
      if (used + bytes + 2 > size) {
        // The part that fits, its NUL and the list's final NUL.
        if (used + 2 <= size) used += WideToUtf8(entry, length, out + used, size - 1 - used) + 1;
        cut = true;
        break;
      }
      WideToUtf8(entry, length, out + used, bytes + 1);
      used += bytes + 1;
      entry += length + 1;
    }
    if (used > size - 1) used = size - 1;
    out[used] = '\0';
    if (cut) return size - 2;
    return used;
  }

  bool WriteString(const char* file, const char* section, const char* key,
                   const char* value) override {
    // A line break inside a key or value would write lines of its own into the file.
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
    WideText wideFile(file), wideSection(section), wideKey(key), wideValue(value);
    if (!wideFile.ok() || !wideKey.ok() || !wideValue.ok()) return false;
    ProfileUpdateLock lock(*this, file);
    if (!PrepareForWrite(wideFile.get(), {section, key, value})) return false;
    return WritePrivateProfileStringW(OrNull(section, wideSection), OrNull(key, wideKey),
                                      OrNull(value, wideValue), wideFile.get()) != FALSE;
  }

  bool WriteSection(const char* file, const char* section, const char* list) override {
    if (!list || HasLineBreak(section)) return false;
    size_t bytes = 0;
    for (const char* entry = list; *entry; entry += std::strlen(entry) + 1) {
      if (HasLineBreak(entry)) return false;
      bytes += std::strlen(entry) + 1;
    }
    WideBuffer wide(bytes + 1);
    WideText wideFile(file), wideSection(section);
    if (!wide.ok() || !wideFile.ok()) return false;
    size_t units = 0;
    for (const char* entry = list; *entry; entry += std::strlen(entry) + 1) {
      const size_t length = std::strlen(entry);
      units += Utf8ToUtf16(entry, length, reinterpret_cast<char16_t*>(wide.get() + units),
                           bytes - units);
      wide.get()[units++] = L'\0';
    }
    wide.get()[units] = L'\0';
    ProfileUpdateLock lock(*this, file);
    if (!PrepareForWrite(wideFile.get(), {section}, list)) return false;
    return WritePrivateProfileSectionW(wideSection.get(), wide.get(), wideFile.get()) != FALSE;
  }

  bool GetStruct(const char* file, const char* section, const char* key, void* data,
                 size_t size) override {
    // Wine fills the buffer even when the checksum fails; the caller's data is kept whole.
    std::string scratch(size, '\0');
    WideText wideFile(file), wideSection(section), wideKey(key);
    if (!data || !GetPrivateProfileStructW(wideSection.get(), wideKey.get(), &scratch[0],
                                           Clamp(size), wideFile.get())) {
      return false;
    }
    std::memcpy(data, scratch.data(), size);
    return true;
  }

  bool WriteStruct(const char* file, const char* section, const char* key, const void* data,
                   size_t size) override {
    WideText wideFile(file), wideSection(section), wideKey(key);
    if (!wideFile.ok()) return false;
    ProfileUpdateLock lock(*this, file);
    if (!PrepareForWrite(wideFile.get(), {section, key})) return false;
    return WritePrivateProfileStructW(wideSection.get(), wideKey.get(), const_cast<void*>(data),
                                      Clamp(size), wideFile.get()) != FALSE;
  }

  // One named mutex in the user's session ("Local\") serialises the updates of every process of
  // the user; a mutex is recursive for its owning thread, so the locks nest. A mutex abandoned
  // by a process that died holding it is owned all the same.
  void* LockUpdates(const char* file) override {
    if (!file || !*file) return nullptr;
    HANDLE mutex = CreateMutexW(nullptr, FALSE, L"Local\\Listcraft.SettingsUpdate");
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
    WideText wide(file);
    if (!wide.ok()) {
      *why = "no memory for its name";
      return FileState::kUnusable;
    }
    DWORD attributes = GetFileAttributesW(wide.get());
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
    ScopedHandle handle(CreateFileW(wide.get(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle) {
      *why = ErrorText(GetLastError());
      return FileState::kUnusable;
    }
    return FileState::kReadable;
  }

  // A handle that shares reading, writing and deletion leaves every other reader and writer
  // alone and only refuses an opener that wants the file to itself.
  void* HoldForReading(const char* file, FileState* state, std::string* why) override {
    *state = CheckFile(file, why);
    if (*state != FileState::kReadable) return nullptr;
    WideText wide(file);
    HANDLE handle = CreateFileW(wide.get(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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
};

}  // namespace

ProfileForm FindProfileForm(const wchar_t* file) {
  ScopedHandle handle(CreateFileW(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle) return ProfileForm::kMissing;
  unsigned char mark[3] = {};
  DWORD read = 0;
  if (!ReadFile(handle.get(), mark, sizeof mark, &read, nullptr)) return ProfileForm::kAnsi;
  if (read >= 2 && mark[0] == 0xFF && mark[1] == 0xFE) return ProfileForm::kUtf16;
  if (read == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) return ProfileForm::kUtf8;
  return ProfileForm::kAnsi;
}

bool ConvertProfileToUtf16(const wchar_t* file, UINT codePage) {
  const ProfileForm form = FindProfileForm(file);
  if (form == ProfileForm::kUtf16 || form == ProfileForm::kUtf8) return true;
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  std::string bytes;
  if (form != ProfileForm::kMissing) {
    attributes = GetFileAttributesW(file);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY)) {
      return false;
    }
    if (!ReadWholeFile(file, &bytes)) return false;
  }
  const char* text = bytes.data();
  const int length = static_cast<int>(bytes.size());
  const int units = length ? MultiByteToWideChar(codePage, 0, text, length, nullptr, 0) : 0;
  if (length && units <= 0) return false;
  WideBuffer wide(static_cast<size_t>(units) + 1);
  if (!wide.ok()) return false;
  wide.get()[0] = 0xFEFF;
  if (length && MultiByteToWideChar(codePage, 0, text, length, wide.get() + 1, units) != units) {
    return false;
  }

  // Beside the file, so that the rename stays on its volume.
  std::wstring temporary;
  try {
    temporary = std::wstring(file) + L".utf16-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(GetCurrentThreadId());
  } catch (const std::bad_alloc&) {
    return false;
  }
  const DWORD kept = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                   FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
  bool written = false;
  {
    ScopedHandle out(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 kept ? kept : FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out) return false;
    const DWORD size = static_cast<DWORD>((static_cast<size_t>(units) + 1) * sizeof(wchar_t));
    DWORD done = 0;
    written = WriteFile(out.get(), wide.get(), size, &done, nullptr) && done == size &&
              FlushFileBuffers(out.get());
  }
  if (written &&
      MoveFileExW(temporary.c_str(), file, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  DeleteFileW(temporary.c_str());
  return false;
}

Profile& HostProfile() {
  static Win32Profile instance;
  return instance;
}

}  // namespace listcraft
