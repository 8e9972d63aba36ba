#include "shell/registrar/registrar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_registry.h"
#include "registered_entries.h"
#include "shell/class_id.h"
#include "shell/registrar/registration_script.h"

namespace listcraft {
namespace {

const char kModuleScript[] =
#include "module_script.inc"
    ;

const std::string kClsid = kListcraftClsidText;
const char kModule[] = R"(C:\Program Files\Listcraft\LSTCRAFT.dll)";

bool Apply(const char* script, const char* module, RegistrarMode mode, FakeRegistry& registry) {
  RegistrationScript parsed;
  if (!ParseRegistrationScript(script, {{"MODULE", module}}, &parsed)) return false;
  return ApplyRegistrationScript(parsed, mode, registry);
}

// Keys of other programs that share the module's kept keys.
void AddNeighbours(FakeRegistry& registry) {
  registry.CreateKey(RegistryRoot::kClassesRoot, R"(*\shellex\ContextMenuHandlers\Other)");
  registry.SetString(RegistryRoot::kClassesRoot, R"(*\shellex\ContextMenuHandlers\Other)", "",
                     "{00000000-1111-2222-3333-444444444444}");
  registry.CreateKey(RegistryRoot::kClassesRoot, R"(CLSID\{00000000-1111-2222-3333-444444444444})");
  registry.CreateKey(RegistryRoot::kClassesRoot, R"(Directory\shell\open)");
  registry.CreateKey(RegistryRoot::kLocalMachine,
                     R"(SOFTWARE\Microsoft\Windows\CurrentVersion\Shell Extensions\Approved)");
  registry.SetString(RegistryRoot::kLocalMachine,
                     R"(SOFTWARE\Microsoft\Windows\CurrentVersion\Shell Extensions\Approved)",
                     "{00000000-1111-2222-3333-444444444444}", "Other");
}

TEST(Registrar, ModuleScriptWritesExactlyItsEntries) {
  FakeRegistry registry;
  ASSERT_TRUE(Apply(kModuleScript, kModule, RegistrarMode::kRegister, registry));
  EXPECT_EQ(registry.Dump(), RegisteredEntries(kModule));
}

TEST(Registrar, RegisteringAgainLeavesNoStaleEntries) {
  FakeRegistry registry;
  ASSERT_TRUE(Apply(kModuleScript, R"(D:\old\LSTCRAFT.dll)", RegistrarMode::kRegister, registry));
  const std::string cls = "CLSID\\" + kClsid;
  registry.CreateKey(RegistryRoot::kClassesRoot, cls + "\\Stale\\Deeper");
  registry.SetString(RegistryRoot::kClassesRoot, cls + "\\InProcServer32", "Stale", "x");
  registry.CreateKey(RegistryRoot::kClassesRoot, R"(*\shellex\ContextMenuHandlers\Listcraft\Junk)");
  ASSERT_TRUE(Apply(kModuleScript, kModule, RegistrarMode::kRegister, registry));
  ASSERT_TRUE(Apply(kModuleScript, kModule, RegistrarMode::kRegister, registry));
  EXPECT_EQ(registry.Dump(), RegisteredEntries(kModule));
}

TEST(Registrar, UnregisteringKeepsSharedKeysAndOtherHandlers) {
  FakeRegistry registry;
  AddNeighbours(registry);
  ASSERT_TRUE(Apply(kModuleScript, kModule, RegistrarMode::kRegister, registry));
  ASSERT_TRUE(Apply(kModuleScript, kModule, RegistrarMode::kUnregister, registry));

  // The neighbours as they were, and the NoRemove keys that registration had to create.
  FakeRegistry expected;
  AddNeighbours(expected);
  expected.CreateKey(RegistryRoot::kClassesRoot, R"(Directory\shellex\ContextMenuHandlers)");
  EXPECT_EQ(registry.Dump(), expected.Dump());
}

// The other bitness's module still registers the class: only this view's class keys and
// approval go; the menu handlers and the file type, which both views share, stay for it. The
// last unregistration then takes what is left.
TEST(Registrar, UnregisteringOneViewKeepsTheSharedKeys) {
  FakeRegistry registry;
  AddNeighbours(registry);
  ASSERT_TRUE(Apply(kModuleScript, kModule, RegistrarMode::kRegister, registry));
  PerViewDeletions perView(registry);
  RegistrationScript parsed;
  ASSERT_TRUE(ParseRegistrationScript(kModuleScript, {{"MODULE", kModule}}, &parsed));
  ASSERT_TRUE(ApplyRegistrationScript(parsed, RegistrarMode::kUnregister, perView));

  std::vector<std::string> expected;
  for (const std::string& line : RegisteredEntries(kModule)) {
    if (line.rfind("HKCR\\CLSID\\", 0) == 0) continue;  // every class key of the module
    if (line.find("Approved [" + kClsid + "]") != std::string::npos) continue;
    expected.push_back(line);
  }
  FakeRegistry neighbours;
  AddNeighbours(neighbours);
  for (const std::string& line : neighbours.Dump()) {
    if (std::find(expected.begin(), expected.end(), line) == expected.end()) {
      expected.push_back(line);
    }
  }
  std::vector<std::string> got = registry.Dump();
  std::sort(expected.begin(), expected.end());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, expected);

  ASSERT_TRUE(Apply(kModuleScript, kModule, RegistrarMode::kUnregister, registry));
  neighbours.CreateKey(RegistryRoot::kClassesRoot, R"(Directory\shellex\ContextMenuHandlers)");
  EXPECT_EQ(registry.Dump(), neighbours.Dump());
}

TEST(Registrar, PerViewKeysAreTheClassKeysAndTheMachineSoftware) {
  struct Case {
    RegistryRoot root;
    const char* path;
    bool perView;
  } cases[] = {
      {RegistryRoot::kClassesRoot, "CLSID", true},
      {RegistryRoot::kClassesRoot, R"(clsid\{172F472B-9D60-49B1-8F02-48DC64D42520}\InProcServer32)",
       true},
      {RegistryRoot::kClassesRoot, "CLSIDX", false},
      {RegistryRoot::kClassesRoot, R"(*\shellex\ContextMenuHandlers\Listcraft)", false},
      {RegistryRoot::kClassesRoot, R"(Directory\shellex\ContextMenuHandlers\Listcraft)", false},
      {RegistryRoot::kClassesRoot, ".Listcraft", false},
      {RegistryRoot::kLocalMachine,
       R"(SOFTWARE\Microsoft\Windows\CurrentVersion\Shell Extensions\Approved)", true},
      {RegistryRoot::kLocalMachine, "software", true},
      {RegistryRoot::kLocalMachine, R"(SOFTWARE\Classes\CLSID\{x})", true},
      {RegistryRoot::kLocalMachine, R"(SOFTWARE\Classes\.Listcraft)", false},
      {RegistryRoot::kLocalMachine, R"(SOFTWAREX\a)", false},
      {RegistryRoot::kLocalMachine, R"(SYSTEM\CurrentControlSet)", false},
      {RegistryRoot::kCurrentUser, R"(Software\Classes\CLSID\{x})", true},
      {RegistryRoot::kCurrentUser, R"(Software\Morvalin)", false},
      {RegistryRoot::kUsers, R"(S-1-5-18\Software)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(IsPerViewKey(c.root, c.path), c.perView);
  }
}

TEST(Registrar, UnregisteringWhatIsGoneSucceedsAndCreatesNothing) {
  FakeRegistry registry;
  EXPECT_TRUE(Apply(kModuleScript, kModule, RegistrarMode::kUnregister, registry));
  EXPECT_TRUE(registry.Dump().empty());
  ASSERT_TRUE(Apply(kModuleScript, kModule, RegistrarMode::kRegister, registry));
  EXPECT_TRUE(Apply(kModuleScript, kModule, RegistrarMode::kUnregister, registry));
  EXPECT_TRUE(Apply(kModuleScript, kModule, RegistrarMode::kUnregister, registry));
}

TEST(Registrar, ModulePathIsWrittenAsGiven) {
  const char* paths[] = {
      R"(C:\Bob's Tools\LSTCRAFT.dll)",
      R"(C:\x' } HKLM { NoRemove SOFTWARE { evil = s 'y\LSTCRAFT.dll)",
      R"(C:\50%% off\%MODULE%\LSTCRAFT.dll)",
      R"(C:\''\{braces}\=\LSTCRAFT.dll)",
  };
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    FakeRegistry registry;
    ASSERT_TRUE(Apply(kModuleScript, path, RegistrarMode::kRegister, registry));
    EXPECT_EQ(registry.Dump(), RegisteredEntries(path));
  }
}

TEST(Registrar, ModulePathWithControlCharacterIsRefused) {
  FakeRegistry registry;
  EXPECT_FALSE(Apply(kModuleScript, "C:\\a\nb\\LSTCRAFT.dll", RegistrarMode::kRegister, registry));
  EXPECT_TRUE(registry.Dump().empty());
}

TEST(Registrar, ModuleScriptNamesTheClassesOfTheSource) {
  RegistrationScript parsed;
  ASSERT_TRUE(ParseRegistrationScript(kModuleScript, {{"MODULE", kModule}}, &parsed));
  ASSERT_EQ(parsed.size(), 2u);
  const ScriptKey& clsid = parsed[0].keys[1];
  ASSERT_EQ(clsid.name, "CLSID");
  ASSERT_EQ(clsid.subkeys.size(), 2u);
  EXPECT_EQ(clsid.subkeys[0].name, kClsid);
  EXPECT_TRUE(clsid.subkeys[0].forceRemove);
  EXPECT_EQ(clsid.subkeys[1].name, kListcraftCommandClsidText);
  EXPECT_TRUE(clsid.subkeys[1].forceRemove);
}

TEST(RegistrationScript, GrammarFeatures) {
  const char* script =
      "hkey_local_machine { noremove 'A B' { val 'it''s' = S 'x''y%%z' "
      "forceremove K = s '%module%' { } } }";
  RegistrationScript parsed;
  ASSERT_TRUE(ParseRegistrationScript(script, {{"MODULE", "m"}}, &parsed));
  ASSERT_EQ(parsed.size(), 1u);
  EXPECT_EQ(parsed[0].root, RegistryRoot::kLocalMachine);
  const ScriptKey& ab = parsed[0].keys.at(0);
  EXPECT_EQ(ab.name, "A B");
  EXPECT_TRUE(ab.noRemove);
  ASSERT_EQ(ab.values.size(), 1u);
  EXPECT_EQ(ab.values[0].name, "it's");
  EXPECT_EQ(ab.values[0].data, "x'y%z");
  const ScriptKey& k = ab.subkeys.at(0);
  EXPECT_TRUE(k.forceRemove);
  EXPECT_TRUE(k.hasDefault);
  EXPECT_EQ(k.defaultData, "m");
}

TEST(RegistrationScript, RefusesWhatIsUnexpected) {
  std::string deep;
  for (int i = 0; i < 20; ++i) deep += "K {";
  deep = "HKCR { " + deep + std::string(21, '}');
  const std::string cases[] = {
      "HKXX { K }",                               // unknown root
      "HKCR { K = s 'open }",                     // string not closed
      "HKCR { K { }",                             // brace not closed
      "HKCR { K } }",                             // brace too many
      "HKCR { K = d '1' }",                       // a type other than s
      "HKCR { K = s unquoted }",                  // data without quotes
      "HKCR { val V = s 'x' }",                   // a value outside a key
      "HKCR { '%MODULE%' }",                      // a variable in a name
      "HKCR { %MODULE% }",                        // a variable outside a string
      "HKCR { K = s '%OTHER%' }",                 // an unknown variable
      "HKCR { K = s '50% off' }",                 // a lone percent sign
      "HKCR { 'a\\b' }",                          // a backslash in a name
      "HKCR { '' }",                              // an empty name
      "HKCR { K = s 'line\nbreak' }",             // a control character
      std::string("HKCR { K }\0HKLM { J }", 21),  // a NUL byte
      "HKCR { NoRemove ForceRemove K }",          // two markers
      "HKCR { K = }",                             // no data
      "HKCR",                                     // no block
      "HKCR { K } HKLM {",                        // a later block not closed
      "{ K }",                                    // no root
      deep,                                       // nested too deep
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    RegistrationScript parsed = {ScriptRoot{RegistryRoot::kUsers, {}}};
    EXPECT_FALSE(ParseRegistrationScript(text, {{"MODULE", "m"}}, &parsed));
    EXPECT_TRUE(parsed.empty());
  }
}

TEST(Registrar, RegisteringStopsAtTheFirstFailure) {
  FakeRegistry registry;
  registry.FailOn("CLSID\\" + kClsid + "\\InProcServer32");
  EXPECT_FALSE(Apply(kModuleScript, kModule, RegistrarMode::kRegister, registry));
  EXPECT_FALSE(registry.KeyExists(RegistryRoot::kClassesRoot, "Directory"));
}

TEST(Registrar, UnregisteringTriesEveryEntryAndReportsAFailure) {
  FakeRegistry registry;
  ASSERT_TRUE(Apply(kModuleScript, kModule, RegistrarMode::kRegister, registry));
  registry.FailOn(".Listcraft");
  EXPECT_FALSE(Apply(kModuleScript, kModule, RegistrarMode::kUnregister, registry));
  EXPECT_TRUE(registry.KeyExists(RegistryRoot::kClassesRoot, ".Listcraft"));
  EXPECT_FALSE(registry.KeyExists(RegistryRoot::kClassesRoot, "CLSID\\" + kClsid));
  EXPECT_FALSE(
      registry.KeyExists(RegistryRoot::kClassesRoot, R"(*\shellex\ContextMenuHandlers\Listcraft)"));
}

}  // namespace
}  // namespace listcraft
