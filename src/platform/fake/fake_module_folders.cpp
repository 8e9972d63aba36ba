#include "platform/fake/fake_module_folders.h"

#include <cstring>

namespace listcraft {
namespace {

size_t CopyCut(const std::string& text, char* out, size_t size) {
  if (!out || size == 0) return 0;
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return n;
}

}  // namespace

bool FakeModuleFolders::GetSpecialFolderPath(int folder, char* out) {
  auto it = specialFolders.find(folder);
  if (it == specialFolders.end() || it->second.size() >= 260) return false;
  CopyCut(it->second, out, 260);
  return true;
}

size_t FakeModuleFolders::GetWindowsFolder(char* out, size_t size) {
  return windowsFolder.size() < size ? CopyCut(windowsFolder, out, size) : 0;
}

size_t FakeModuleFolders::GetModulePath(ModuleHandle, char* out, size_t size) {
  return CopyCut(modulePath, out, size);
}

size_t FakeModuleFolders::LoadModuleString(ModuleHandle, unsigned id, char* out, size_t size) {
  auto it = strings.find(id);
  return CopyCut(it == strings.end() ? std::string() : it->second, out, size);
}

}  // namespace listcraft
