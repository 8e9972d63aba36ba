#include "platform/fake/fake_module_folders.h"

#include "platform/text.h"

namespace listcraft {

bool FakeModuleFolders::GetSpecialFolderPath(int folder, char* out) {
  auto it = specialFolders.find(folder);
  if (it == specialFolders.end() || it->second.size() >= 260) return false;
  CopyBounded(out, 260, it->second);
  return true;
}

size_t FakeModuleFolders::GetWindowsFolder(char* out, size_t size) {
  return windowsFolder.size() < size ? CopyBounded(out, size, windowsFolder) : 0;
}

size_t FakeModuleFolders::GetModulePath(ModuleHandle, char* out, size_t size) {
  return CopyBounded(out, size, modulePath);
}

size_t FakeModuleFolders::LoadModuleString(ModuleHandle, unsigned id, char* out, size_t size) {
  auto it = strings.find(id);
  return CopyBounded(out, size,
                     it == strings.end() ? std::string_view() : std::string_view(it->second));
}

}  // namespace listcraft
