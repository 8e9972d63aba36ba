#include "shell/registrar/registrar.h"

#include "platform/text.h"

namespace listcraft {
namespace {

// Whether `path` is `prefix` or lies below it, in any letter case.
bool IsAtOrBelow(const std::string& path, const char* prefix) {
  size_t i = 0;
  for (; prefix[i]; ++i) {
    if (i >= path.size() || ToAsciiLower(path[i]) != ToAsciiLower(prefix[i])) return false;
  }
  return i == path.size() || path[i] == '\\';
}

std::string Join(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "\\" + name;
}

bool RegisterKey(RegistryRoot root, const std::string& parent, const ScriptKey& key,
                 Registry& registry) {
  std::string path = Join(parent, key.name);
  if (key.forceRemove && !registry.DeleteTree(root, path)) return false;
  if (!registry.CreateKey(root, path)) return false;
  if (key.hasDefault && !registry.SetString(root, path, std::string(), key.defaultData)) {
    return false;
  }
  for (const ScriptValue& value : key.values) {
    if (!registry.SetString(root, path, value.name, value.data)) return false;
  }
  for (const ScriptKey& sub : key.subkeys) {
    if (!RegisterKey(root, path, sub, registry)) return false;
  }
  return true;
}

bool UnregisterKey(RegistryRoot root, const std::string& parent, const ScriptKey& key,
                   Registry& registry) {
  std::string path = Join(parent, key.name);
  if (!registry.KeyExists(root, path)) return true;
  if (key.forceRemove && !key.noRemove) return registry.DeleteTree(root, path);
  bool ok = true;
  for (const ScriptKey& sub : key.subkeys) {
    ok = UnregisterKey(root, path, sub, registry) && ok;
  }
  if (key.hasDefault) ok = registry.DeleteValue(root, path, std::string()) && ok;
  for (const ScriptValue& value : key.values) {
    ok = registry.DeleteValue(root, path, value.name) && ok;
  }
  if (!key.noRemove && !registry.HasSubkeys(root, path)) {
    ok = registry.DeleteKey(root, path) && ok;
  }
  return ok;
}

}  // namespace

bool ApplyRegistrationScript(const RegistrationScript& script, RegistrarMode mode,
                             Registry& registry) {
  bool ok = true;
  for (const ScriptRoot& root : script) {
    for (const ScriptKey& key : root.keys) {
      if (mode == RegistrarMode::kRegister) {
        if (!RegisterKey(root.root, std::string(), key, registry)) return false;
      } else {
        ok = UnregisterKey(root.root, std::string(), key, registry) && ok;
      }
    }
  }
  return ok;
}

bool IsPerViewKey(RegistryRoot root, const std::string& path) {
  switch (root) {
    case RegistryRoot::kClassesRoot:
      return IsAtOrBelow(path, "CLSID");
    case RegistryRoot::kLocalMachine:
      if (IsAtOrBelow(path, "SOFTWARE\\Classes")) {
        return IsAtOrBelow(path, "SOFTWARE\\Classes\\CLSID");
      }
      return IsAtOrBelow(path, "SOFTWARE");
    case RegistryRoot::kCurrentUser:
      return IsAtOrBelow(path, "Software\\Classes\\CLSID");
    case RegistryRoot::kUsers:
      return false;
  }
  return false;
}

bool PerViewDeletions::DeleteValue(RegistryRoot root, const std::string& path,
                                   const std::string& name) {
  return !IsPerViewKey(root, path) || inner_.DeleteValue(root, path, name);
}

bool PerViewDeletions::DeleteKey(RegistryRoot root, const std::string& path) {
  return !IsPerViewKey(root, path) || inner_.DeleteKey(root, path);
}

bool PerViewDeletions::DeleteTree(RegistryRoot root, const std::string& path) {
  return !IsPerViewKey(root, path) || inner_.DeleteTree(root, path);
}

}  // namespace listcraft
