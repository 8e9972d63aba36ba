// The registrar's registry operations on the platform's registry.
#pragma once

#include <windows.h>

#include "shell/registrar/registrar.h"

namespace listcraft {

class Win32Registry : public Registry {
 public:
  bool CreateKey(RegistryRoot root, const std::string& path) override;
  bool KeyExists(RegistryRoot root, const std::string& path) override;
  bool HasSubkeys(RegistryRoot root, const std::string& path) override;
  bool SetString(RegistryRoot root, const std::string& path, const std::string& name,
                 const std::string& data) override;
  bool DeleteValue(RegistryRoot root, const std::string& path, const std::string& name) override;
  bool DeleteKey(RegistryRoot root, const std::string& path) override;
  bool DeleteTree(RegistryRoot root, const std::string& path) override;
  uint32_t LastError() const override { return lastError_; }

 private:
  bool Check(LONG status, bool missingIsDone = false);
  uint32_t lastError_ = 0;
};

}  // namespace listcraft
