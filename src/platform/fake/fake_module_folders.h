// Folders, module path and strings for tests: whatever the test sets, nothing else.
#pragma once

#include <map>
#include <string>

#include "platform/module_folders.h"

namespace listcraft {

class FakeModuleFolders : public ModuleFolders {
 public:
  /// A folder that is not set cannot be had.
  std::map<int, std::string> specialFolders;
  std::string windowsFolder = "C:\\WINDOWS";
  std::string modulePath = "C:\\Program Files\\Listcraft\\LSTCRAFT.dll";
  std::map<unsigned, std::string> strings = {{kStringSendToEntry, kSendToEntryText},
                                             {kStringSettingsFile, kSettingsFileText}};

  bool GetSpecialFolderPath(int folder, char* out) override;
  size_t GetWindowsFolder(char* out, size_t size) override;
  size_t GetModulePath(ModuleHandle module, char* out, size_t size) override;
  size_t LoadModuleString(ModuleHandle module, unsigned id, char* out, size_t size) override;
};

}  // namespace listcraft
