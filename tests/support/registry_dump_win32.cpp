#include "support/registry_dump_win32.h"

#include "platform/win32/scoped_win32.h"

namespace listcraft {
namespace testing_support {
namespace {

// The UTF-8 form of `count` wide units (the host links no part of the module's own code).
std::string Utf8(const wchar_t* text, DWORD count) {
  int bytes =
      WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(count), nullptr, 0, nullptr, nullptr);
  std::string out(bytes > 0 ? static_cast<size_t>(bytes) : 0, '\0');
  if (bytes > 0) {
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(count), &out[0], bytes, nullptr,
                        nullptr);
  }
  return out;
}

}  // namespace

void DumpRegistryTree(HKEY key, const std::string& path, std::vector<std::string>* lines) {
  wchar_t name[256], data[2048];
  for (DWORD i = 0;; ++i) {
    DWORD nameSize = 256, dataSize = sizeof(data), type = 0;
    if (RegEnumValueW(key, i, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(data),
                      &dataSize) != ERROR_SUCCESS) {
      break;
    }
    // A string stored with its NUL ends there; one stored without it is read without one.
    std::string text = Utf8(data, dataSize / sizeof(wchar_t));
    text = text.substr(0, text.find('\0'));
    lines->push_back(path + " [" + (nameSize ? Utf8(name, nameSize) : "@") +
                     "] = " + (type == REG_SZ ? text : "(not a string)"));
  }
  for (DWORD i = 0;; ++i) {
    DWORD nameSize = 256;
    if (RegEnumKeyExW(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      break;
    }
    const std::string child = path + "\\" + Utf8(name, nameSize);
    lines->push_back(child);
    ScopedRegistryKey sub;
    if (RegOpenKeyExW(key, name, 0, KEY_READ, sub.Receive()) == ERROR_SUCCESS) {
      DumpRegistryTree(sub.get(), child, lines);
    }
  }
}

}  // namespace testing_support
}  // namespace listcraft
