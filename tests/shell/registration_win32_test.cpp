#include "shell/win32/registration.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "platform/win32/scoped_win32.h"
#include "shell/class_id.h"
#include "shell/win32/registry_win32.h"
#include "registered_entries.h"
#include "support/registry_dump_win32.h"

namespace listcraft {
namespace {

const char kScratch[] = "Software\\ListcraftShellTests";

// HKEY_CLASSES_ROOT and HKEY_LOCAL_MACHINE redirected, for this process, to scratch keys of the
// current user, so the module's script runs through the real registry calls without touching
// the machine's classes.
class ScratchRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    RegDeleteTreeA(HKEY_CURRENT_USER, kScratch);
    ASSERT_TRUE(Override(HKEY_CLASSES_ROOT, "cr", classes_.Receive()));
    ASSERT_TRUE(Override(HKEY_LOCAL_MACHINE, "lm", machine_.Receive()));
  }
  void TearDown() override {
    RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    classes_.Reset();
    machine_.Reset();
    RegDeleteTreeA(HKEY_CURRENT_USER, kScratch);
  }

  static bool Override(HKEY predefined, const char* name, HKEY* key) {
    std::string path = std::string(kScratch) + "\\" + name;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        key, nullptr) != ERROR_SUCCESS) {
      return false;
    }
    return RegOverridePredefKey(predefined, *key) == ERROR_SUCCESS;
  }

  std::vector<std::string> DumpAll() {
    std::vector<std::string> lines;
    testing_support::DumpRegistryTree(classes_.get(), "HKCR", &lines);
    testing_support::DumpRegistryTree(machine_.get(), "HKLM", &lines);
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  HRESULT Apply(const char* module, RegistrarMode mode) {
    Win32Registry registry;
    return ApplyModuleScript(GetModuleHandleA(nullptr), module, mode, registry);
  }

  ScopedRegistryKey classes_;
  ScopedRegistryKey machine_;
};

TEST_F(ScratchRegistry, RegisteringTwiceWritesExactlyTheEntries) {
  const char module[] = "C:\\Program Files\\Listcraft\\LSTCRAFT.dll";
  ASSERT_EQ(Apply("D:\\old place\\LSTCRAFT.dll", RegistrarMode::kRegister), S_OK);
  std::string stale = std::string("CLSID\\") + kListcraftClsidText + "\\Stale";
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, stale.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, ScopedRegistryKey().Receive(), nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(Apply(module, RegistrarMode::kRegister), S_OK);
  EXPECT_EQ(DumpAll(), RegisteredEntries(module));
}

// An apostrophe is written once; a folder outside the ANSI code page (Japanese, Greek, an emoji's
// surrogate pair) is written whole, as the wide calls read it back.
TEST_F(ScratchRegistry, ModulePathsAreWrittenAsTheyAre) {
  for (const char* module :
       {"C:\\Bob's ''Tools''\\LSTCRAFT.dll",
        "C:\\\xE6\x97\xA5\xE6\x9C\xAC \xCE\xA9\\\xF0\x9F\x93\x84\\LSTCRAFT.dll"}) {
    SCOPED_TRACE(module);
    ASSERT_EQ(Apply(module, RegistrarMode::kRegister), S_OK);
    EXPECT_EQ(DumpAll(), RegisteredEntries(module));
    ASSERT_EQ(Apply(module, RegistrarMode::kUnregister), S_OK);
  }
}

TEST_F(ScratchRegistry, UnregisteringKeepsWhatOthersUse) {
  {
    ScopedRegistryKey key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "*\\shellex\\ContextMenuHandlers\\Other", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Receive(), nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("{other}"), 8);
  }
  std::vector<std::string> before = DumpAll();
  ASSERT_EQ(Apply("C:\\x\\LSTCRAFT.dll", RegistrarMode::kRegister), S_OK);
  ASSERT_EQ(Apply("C:\\x\\LSTCRAFT.dll", RegistrarMode::kUnregister), S_OK);
  std::vector<std::string> kept = before;
  for (const char* line :
       {"HKCR\\CLSID", "HKCR\\Directory", "HKCR\\Directory\\shellex",
        "HKCR\\Directory\\shellex\\ContextMenuHandlers", "HKLM\\SOFTWARE",
        "HKLM\\SOFTWARE\\Microsoft", "HKLM\\SOFTWARE\\Microsoft\\Windows",
        "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
        "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions",
        "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved"}) {
    kept.push_back(line);
  }
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(DumpAll(), kept);
  EXPECT_EQ(Apply("C:\\x\\LSTCRAFT.dll", RegistrarMode::kUnregister), S_OK);  // nothing left
}

TEST_F(ScratchRegistry, RefusedPathWritesNothing) {
  EXPECT_EQ(Apply("C:\\bad\npath\\LSTCRAFT.dll", RegistrarMode::kRegister),
            HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
  EXPECT_EQ(Apply("", RegistrarMode::kRegister), HRESULT_FROM_WIN32(ERROR_INVALID_DATA));
  EXPECT_TRUE(DumpAll().empty());
}

// A registry whose every operation runs out of memory, as a string copy would.
class ExhaustedRegistry : public Win32Registry {
 public:
  bool CreateKey(RegistryRoot, const std::string&) override { throw std::bad_alloc(); }
  bool KeyExists(RegistryRoot, const std::string&) override { throw std::bad_alloc(); }
};

TEST_F(ScratchRegistry, RunningOutOfMemoryIsAResultNotAnException) {
  for (RegistrarMode mode : {RegistrarMode::kRegister, RegistrarMode::kUnregister}) {
    ExhaustedRegistry registry;
    HRESULT hr = S_OK;
    EXPECT_NO_THROW(
        hr = ApplyModuleScript(GetModuleHandleA(nullptr), "C:\\x\\LSTCRAFT.dll", mode, registry));
    EXPECT_EQ(hr, E_OUTOFMEMORY);
  }
  EXPECT_TRUE(DumpAll().empty());
}

}  // namespace
}  // namespace listcraft
