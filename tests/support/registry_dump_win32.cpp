#include "support/registry_dump_win32.h"

#include "platform/win32/scoped_win32.h"

namespace listcraft {
namespace testing_support {

void DumpRegistryTree(HKEY key, const std::string& path, std::vector<std::string>* lines) {
  char name[256], data[2048];
  for (DWORD i = 0;; ++i) {
    DWORD nameSize = sizeof(name), dataSize = sizeof(data) - 1, type = 0;
    if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(data),
                      &dataSize) != ERROR_SUCCESS) {
      break;
    }
    data[dataSize] = '\0';  // a string stored without its NUL is read without one
    lines->push_back(path + " [" + (name[0] ? name : "@") +
                     "] = " + (type == REG_SZ ? data : "(not a string)"));
  }
  for (DWORD i = 0;; ++i) {
    DWORD nameSize = sizeof(name);
    if (RegEnumKeyExA(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS) {
      break;
    }
    const std::string child = path + "\\" + name;
    lines->push_back(child);
    ScopedRegistryKey sub;
    if (RegOpenKeyExA(key, name, 0, KEY_READ, sub.Receive()) == ERROR_SUCCESS) {
      DumpRegistryTree(sub.get(), child, lines);
    }
  }
}

}  // namespace testing_support
}  // namespace listcraft
