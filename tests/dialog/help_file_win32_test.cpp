// Where the dialog's help is found and what the Help command opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/win32/help_file.h"
#include "support/temp_folder.h"
#include "resources/resource.h"

namespace listcraft {
namespace {

TEST(HelpPath, FromTheModulePath) {
  struct Case {
    const char* module;
    const char* help;
  };
  const Case cases[] = {
      {"C:\\Tools\\ext.dll", "C:\\Tools\\ext.hlp>Format"},
      {"C:\\Program Files\\Listcraft\\LSTCRAFT.DLL",
       "C:\\Program Files\\Listcraft\\LSTCRAFT.hlp>Format"},
      {"C:\\Tools\\noextension", "C:\\Tools\\noextension.hlp>Format"},
      {"C:\\a.b\\c.d.dll", "C:\\a.b\\c.d.hlp>Format"},
      {"C:\\日本\\Ωmega.dll", "C:\\日本\\Ωmega.hlp>Format"},  // UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    char help[MAX_PATH];
    ASSERT_TRUE(HelpPathForModule(c.module, help, sizeof help));
    EXPECT_STREQ(help, c.help);
  }
}

TEST(HelpPath, ThatDoesNotFitIsRefusedAndLeftEmpty) {
  const std::string module = "C:\\" + std::string(246, 'x') + ".dll";  // 253 characters
  char help[MAX_PATH] = "junk";
  EXPECT_FALSE(HelpPathForModule(module.c_str(), help, sizeof help));
  EXPECT_STREQ(help, "");
}

TEST(HelpPath, OfThisProgramNamesItsOwnFolder) {
  char module[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(nullptr, module, MAX_PATH), 0u);
  char help[MAX_PATH];
  ASSERT_TRUE(BuildHelpPath(nullptr, help, sizeof help));
  std::string expected(module);
  expected = expected.substr(0, expected.rfind('.')) + ".hlp>Format";
  EXPECT_EQ(help, expected);
}

TEST(HelpPath, AModuleInAFolderOfAnyLanguageFindsItsPage) {
  testing_support::TempFolder folder{"help"};
  const std::wstring wide = folder.root().wstring() + L"\\日本 Ωmega";
  ASSERT_TRUE(CreateDirectoryW(wide.c_str(), nullptr));
  HANDLE page = CreateFileW((wide + L"\\LSTCRAFT.html").c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(page, INVALID_HANDLE_VALUE);
  CloseHandle(page);
  char utf8[kHelpPathBuffer] = {};
  WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
  char help[kHelpPathBuffer];
  ASSERT_TRUE(HelpPathForModule((std::string(utf8) + "\\LSTCRAFT.dll").c_str(), help, sizeof help));
  char hlp[kHelpPathBuffer];
  char html[kHelpPathBuffer];
  ASSERT_TRUE(HelpFilesFromPath(help, hlp, html, sizeof hlp));
  EXPECT_EQ(std::string(html), std::string(utf8) + "\\LSTCRAFT.html");
  EXPECT_TRUE(HostHelpActions().FileExists(html));
  EXPECT_FALSE(HostHelpActions().FileExists(hlp));
}

TEST(HelpPath, SplitsIntoTheHelpFileAndThePageBesideIt) {
  char hlp[MAX_PATH];
  char html[MAX_PATH];
  ASSERT_TRUE(HelpFilesFromPath("C:\\Tools\\ext.hlp>Format", hlp, html, MAX_PATH));
  EXPECT_STREQ(hlp, "C:\\Tools\\ext.hlp");
  EXPECT_STREQ(html, "C:\\Tools\\ext.html");
  EXPECT_FALSE(HelpFilesFromPath("", hlp, html, MAX_PATH));
  EXPECT_FALSE(HelpFilesFromPath("C:\\Tools\\ext.txt>Format", hlp, html, MAX_PATH));
}

class RecordingHelp : public HelpActions {
 public:
  bool FileExists(const char* path) override {
    for (const std::string& file : files) {
      if (file == path) return true;
    }
    return false;
  }
  bool CallHelpEngine(HWND, const char* helpPath, UINT command, ULONG_PTR data) override {
    calls.push_back("help " + std::string(helpPath != nullptr ? helpPath : "(none)") + " " +
                    std::to_string(command) + " " + std::to_string(data));
    return true;
  }
  bool ShellOpen(HWND, const char* path) override {
    calls.push_back(std::string("open ") + path);
    return shellOpens;
  }
  void Beep() override { calls.push_back("beep"); }

  std::vector<std::string> files;
  bool shellOpens = true;
  std::vector<std::string> calls;
};

TEST(ShowHelp, OpensTheHelpFileWhenItExistsElseThePageElseBeeps) {
  const char kPath[] = "C:\\Tools\\ext.hlp>Format";
  struct Case {
    std::vector<std::string> files;
    bool shellOpens;
    std::vector<std::string> calls;
  };
  const std::string context = "help C:\\Tools\\ext.hlp>Format " + std::to_string(HELP_CONTEXT) +
                              " " + std::to_string(ID_CMD_HELP);
  const Case cases[] = {
      {{"C:\\Tools\\ext.hlp", "C:\\Tools\\ext.html"}, true, {context}},
      {{"C:\\Tools\\ext.html"}, true, {"open C:\\Tools\\ext.html"}},
      {{"C:\\Tools\\ext.html"}, false, {"open C:\\Tools\\ext.html", "beep"}},
      {{}, true, {"beep"}},
  };
  for (const Case& c : cases) {
    RecordingHelp actions;
    actions.files = c.files;
    actions.shellOpens = c.shellOpens;
    ShowHelp(nullptr, kPath, actions);
    EXPECT_EQ(actions.calls, c.calls);
  }
}

TEST(ShowHelp, AnEmptyHelpPathStillGoesToTheHelpEngineAndQuitClosesIt) {
  RecordingHelp actions;
  ShowHelp(nullptr, "", actions);
  QuitHelp(nullptr, actions);
  EXPECT_EQ(actions.calls,
            (std::vector<std::string>{
                "help  " + std::to_string(HELP_CONTEXT) + " " + std::to_string(ID_CMD_HELP),
                "help (none) " + std::to_string(HELP_QUIT) + " 0"}));
}

}  // namespace
}  // namespace listcraft
