// Applies a parsed registration script to a registry, in register or unregister mode.
#pragma once

#include <cstdint>
#include <string>

#include "shell/registrar/registration_script.h"

namespace listcraft {

/// The registry operations the registrar needs. Paths are key names below `root` joined by
/// backslashes; an empty value name is the key's unnamed value. Every text is UTF-8 (Windows:
/// written through the wide calls, so a module path in any language is stored whole).
class Registry {
 public:
  virtual ~Registry() = default;
  /// Creates the key and every missing parent, or opens it when present.
  virtual bool CreateKey(RegistryRoot root, const std::string& path) = 0;
  virtual bool KeyExists(RegistryRoot root, const std::string& path) = 0;
  /// Whether the key has at least one subkey (false for a missing key).
  virtual bool HasSubkeys(RegistryRoot root, const std::string& path) = 0;
  /// Writes a string value into an existing key.
  virtual bool SetString(RegistryRoot root, const std::string& path, const std::string& name,
                         const std::string& data) = 0;
  /// Deletes a value; true when it is gone afterwards, also when it was never there.
  virtual bool DeleteValue(RegistryRoot root, const std::string& path, const std::string& name) = 0;
  /// Deletes a key that has no subkeys; true when it is gone afterwards.
  virtual bool DeleteKey(RegistryRoot root, const std::string& path) = 0;
  /// Deletes a key with everything below it; true when it is gone afterwards.
  virtual bool DeleteTree(RegistryRoot root, const std::string& path) = 0;
  /// The platform's error code of the last operation that failed (0 when none is known).
  virtual uint32_t LastError() const = 0;
};

enum class RegistrarMode { kRegister, kUnregister };

/// Whether 64-bit Windows keeps the key at `path` apart for 32-bit programs (a view of its own
/// per bitness): the class keys (HKCR\CLSID, and Software\Classes\CLSID below HKLM and HKCU)
/// and HKLM\SOFTWARE outside its Classes. Every other key is one that both views share, such
/// as HKCR\*\shellex or a file type. Names match in any letter case.
bool IsPerViewKey(RegistryRoot root, const std::string& path);

/// A registry that deletes only in per-view keys (IsPerViewKey) and leaves the shared ones
/// alone, reporting them as done: for unregistering one bitness's module while the other view
/// still registers the class, whose menu and file type live in the shared keys. Every other
/// operation is passed on to `inner`.
class PerViewDeletions : public Registry {
 public:
  explicit PerViewDeletions(Registry& inner) : inner_(inner) {}
  bool CreateKey(RegistryRoot root, const std::string& path) override {
    return inner_.CreateKey(root, path);
  }
  bool KeyExists(RegistryRoot root, const std::string& path) override {
    return inner_.KeyExists(root, path);
  }
  bool HasSubkeys(RegistryRoot root, const std::string& path) override {
    return inner_.HasSubkeys(root, path);
  }
  bool SetString(RegistryRoot root, const std::string& path, const std::string& name,
                 const std::string& data) override {
    return inner_.SetString(root, path, name, data);
  }
  bool DeleteValue(RegistryRoot root, const std::string& path, const std::string& name) override;
  bool DeleteKey(RegistryRoot root, const std::string& path) override;
  bool DeleteTree(RegistryRoot root, const std::string& path) override;
  uint32_t LastError() const override { return inner_.LastError(); }

 private:
  Registry& inner_;
};

/// Registering: every key is created (a ForceRemove key after its old subtree is deleted) and
/// every value written; the first failure stops and returns false. Unregistering: every value
/// named by the script is deleted, a ForceRemove key with its subtree, any other key not marked
/// NoRemove once its entries are done and it has no subkeys left; missing keys are passed over;
/// every entry is tried, and false tells that some deletion failed.
bool ApplyRegistrationScript(const RegistrationScript& script, RegistrarMode mode,
                             Registry& registry);

}  // namespace listcraft
