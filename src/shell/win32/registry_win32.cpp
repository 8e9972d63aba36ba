#include "shell/win32/registry_win32.h"

#include "platform/win32/scoped_win32.h"
#include "platform/win32/wide_text.h"

namespace listcraft {
namespace {

HKEY RootKey(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::kClassesRoot:
      return HKEY_CLASSES_ROOT;
    case RegistryRoot::kCurrentUser:
      return HKEY_CURRENT_USER;
    case RegistryRoot::kLocalMachine:
      return HKEY_LOCAL_MACHINE;
    case RegistryRoot::kUsers:
      return HKEY_USERS;
  }
  return nullptr;
}

// The parent's path and the last name of `path`.
void SplitLast(const std::string& path, std::string* parent, std::string* name) {
  size_t slash = path.rfind('\\');
  *parent = slash == std::string::npos ? std::string() : path.substr(0, slash);
  *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool Win32Registry::Check(LONG status, bool missingIsDone) {
  if (status == ERROR_SUCCESS) return true;
  if (missingIsDone && (status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND)) {
    return true;
  }
  lastError_ = static_cast<uint32_t>(status);
  return false;
}

bool Win32Registry::CreateKey(RegistryRoot root, const std::string& path) {
  ScopedRegistryKey key;
  WideText wide(path.c_str());
  if (!wide.ok()) return Check(ERROR_OUTOFMEMORY);
  return Check(RegCreateKeyExW(RootKey(root), wide.get(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                               KEY_READ | KEY_WRITE, nullptr, key.Receive(), nullptr));
}

bool Win32Registry::KeyExists(RegistryRoot root, const std::string& path) {
  ScopedRegistryKey key;
  WideText wide(path.c_str());
  return wide.ok() &&
         RegOpenKeyExW(RootKey(root), wide.get(), 0, KEY_READ, key.Receive()) == ERROR_SUCCESS;
}

bool Win32Registry::HasSubkeys(RegistryRoot root, const std::string& path) {
  ScopedRegistryKey key;
  WideText wide(path.c_str());
  if (!wide.ok()) return true;  // unknown: never delete a key that might hold something
  if (RegOpenKeyExW(RootKey(root), wide.get(), 0, KEY_READ, key.Receive()) != ERROR_SUCCESS) {
    return false;
  }
  DWORD subkeys = 0;
  if (RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
    return true;  // unknown: never delete a key that might hold something
  }
  return subkeys != 0;
}

bool Win32Registry::SetString(RegistryRoot root, const std::string& path, const std::string& name,
                              const std::string& data) {
  ScopedRegistryKey key;
  WideText widePath(path.c_str()), wideName(name.c_str()), wideData(data.c_str());
  if (!widePath.ok() || !wideName.ok() || !wideData.ok()) return Check(ERROR_OUTOFMEMORY);
  if (!Check(RegOpenKeyExW(RootKey(root), widePath.get(), 0, KEY_SET_VALUE, key.Receive()))) {
    return false;
  }
  return Check(RegSetValueExW(key.get(), name.empty() ? nullptr : wideName.get(), 0, REG_SZ,
                              reinterpret_cast<const BYTE*>(wideData.get()),
                              static_cast<DWORD>((wideData.size() + 1) * sizeof(wchar_t))));
}

bool Win32Registry::DeleteValue(RegistryRoot root, const std::string& path,
                                const std::string& name) {
  ScopedRegistryKey key;
  WideText widePath(path.c_str()), wideName(name.c_str());
  if (!widePath.ok() || !wideName.ok()) return Check(ERROR_OUTOFMEMORY);
  LONG status = RegOpenKeyExW(RootKey(root), widePath.get(), 0, KEY_SET_VALUE, key.Receive());
  if (status != ERROR_SUCCESS) return Check(status, true);
  return Check(RegDeleteValueW(key.get(), name.empty() ? nullptr : wideName.get()), true);
}

bool Win32Registry::DeleteKey(RegistryRoot root, const std::string& path) {
  std::string parentPath, name;
  SplitLast(path, &parentPath, &name);
  ScopedRegistryKey parent;
  WideText wideParent(parentPath.c_str()), wideName(name.c_str());
  if (!wideParent.ok() || !wideName.ok()) return Check(ERROR_OUTOFMEMORY);
  LONG status = RegOpenKeyExW(RootKey(root), parentPath.empty() ? nullptr : wideParent.get(), 0,
                              KEY_WRITE, parent.Receive());
  if (status != ERROR_SUCCESS) return Check(status, true);
  return Check(RegDeleteKeyW(parent.get(), wideName.get()), true);
}

bool Win32Registry::DeleteTree(RegistryRoot root, const std::string& path) {
  if (!KeyExists(root, path)) return true;
  WideText wide(path.c_str());
  if (!wide.ok()) return Check(ERROR_OUTOFMEMORY);
  return Check(RegDeleteTreeW(RootKey(root), wide.get()), true) && !KeyExists(root, path);
}

}  // namespace listcraft
