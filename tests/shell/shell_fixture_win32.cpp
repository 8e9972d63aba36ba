#include "shell_fixture_win32.h"

#include <objbase.h>

#include <gtest/gtest.h>

#include <fstream>

#include "settings/settings_file.h"
#include "shell/win32/class_table.h"
#include "shell/win32/module_lock.h"
#include "support/temp_folder.h"
#include "support/wait_win32.h"

namespace listcraft {

const std::string& TestSettingsPath() {
  // One folder for the whole test program, removed when the program ends.
  static const testing_support::TempFolder folder("shell-tests");
  static const std::string path = folder.Path("Lstcraft.ini");
  return path;
}

void WriteTestSettings(const std::string& text) {
  DeleteFileA(TestSettingsPath().c_str());
  if (text.empty()) return;
  std::ofstream out(TestSettingsPath(), std::ios::binary);
  out << text;
}

LONG LockCount() { return Module().lockCount; }

LONG WaitForLockCount(LONG count) {
  testing_support::WaitUntil([&] { return LockCount() == count; }, 10000);
  return LockCount();
}

namespace {

class ModuleEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    CoInitialize(nullptr);
    InitializeModule(GetModuleHandleA(nullptr));
    UseModuleSettingsPath(TestSettingsPath());
  }
  void TearDown() override {
    ShutdownModule();
    WriteTestSettings("");
    std::string folder = TestSettingsPath().substr(0, TestSettingsPath().rfind('\\'));
    RemoveDirectoryA(folder.c_str());
    CoUninitialize();
  }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ModuleEnvironment);

}  // namespace
}  // namespace listcraft
