// The Windows 11 command on a stand-in handler: what it shows, the sub-commands and their
// enumerator, what each kind does when invoked, and the module locks of its objects.
#include "shell/win32/explorer_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/win32/help_file.h"
#include "engine/win32/copy_win32.h"
#include "platform/fake/fake_services.h"
#include "shell/win32/class_id_win32.h"
#include "shell/win32/module_commands.h"
#include "settings/settings_file.h"
#include "support/shell_items_win32.h"
#include "shell_fixture_win32.h"

namespace listcraft {
namespace {

// Records what the command asks of it.
class FakeCommands final : public CommandHandler {
 public:
  std::vector<CommandEntry> menu{{kCopyNamesTitle, "%f"}, {"Names", "%n%e|"}};
  bool alwaysDialog = false;
  bool copyAnswer = true;
  bool startAnswer = true;
  int menuReads = 0;
  std::vector<std::string> copies;   // "pattern: name,name,"
  std::vector<std::string> dialogs;  // "name,name,"

  std::vector<CommandEntry> ReadMenu() override {
    ++menuReads;
    return menu;
  }
  bool ReadAlwaysShowDialog() override { return alwaysDialog; }
  bool CopyNames(DropList& names, const char* pattern) override {
    copies.push_back(std::string(pattern) + ": " + Joined(names));
    return copyAnswer;
  }
  bool StartDialog(std::unique_ptr<DropList> names) override {
    dialogs.push_back(Joined(*names));
    return startAnswer;
  }

 private:
  static std::string Joined(DropList& names) {
    std::string all;
    char name[MAX_PATH];
    for (uint32_t i = 0; i < names.GetCount(); ++i) {
      names.GetName(i, name, sizeof name);
      all += std::string(name) + ",";
    }
    return all;
  }
};

ComPtr<IExplorerCommand> MakeCommand(CommandHandler& handler) {
  ComPtr<IExplorerCommand> command;
  EXPECT_EQ(ExplorerCommand::Create(handler, IID_IExplorerCommand, command.ReceiveVoid()), S_OK);
  return command;
}

std::string TakeText(LPWSTR text) {
  std::string utf8;
  for (const wchar_t* p = text; p && *p; ++p) utf8 += static_cast<char>(*p < 0x80 ? *p : '?');
  CoTaskMemFree(text);
  return utf8;
}

std::vector<ComPtr<IExplorerCommand>> SubCommands(IExplorerCommand* command) {
  ComPtr<IEnumExplorerCommand> all;
  EXPECT_EQ(command->EnumSubCommands(all.Receive()), S_OK);
  std::vector<ComPtr<IExplorerCommand>> subs;
  ComPtr<IExplorerCommand> sub;
  ULONG fetched = 0;
  while (all && all->Next(1, sub.Receive(), &fetched) == S_OK) subs.push_back(sub);
  return subs;
}

std::vector<std::string> Titles(const std::vector<ComPtr<IExplorerCommand>>& subs) {
  std::vector<std::string> titles;
  for (const ComPtr<IExplorerCommand>& sub : subs) {
    LPWSTR text = nullptr;
    EXPECT_EQ(sub->GetTitle(nullptr, &text), S_OK);
    titles.push_back(TakeText(text));
  }
  return titles;
}

const std::vector<std::wstring> kTwoFiles = {L"C:\\Docs\\a.txt", L"C:\\Docs\\sub"};

TEST(ExplorerCommand, TitleIconFlagsAndName) {
  FakeCommands handler;
  ComPtr<IExplorerCommand> command = MakeCommand(handler);
  LPWSTR text = nullptr;
  ASSERT_EQ(command->GetTitle(nullptr, &text), S_OK);
  EXPECT_EQ(TakeText(text), "Listcraft");
  text = nullptr;
  ASSERT_EQ(command->GetIcon(nullptr, &text), S_OK);
  wchar_t module[MAX_PATH];
  GetModuleFileNameW(Module().instance, module, MAX_PATH);
  EXPECT_EQ(std::wstring(text), std::wstring(module) + L",-16");
  CoTaskMemFree(text);
  EXPECT_EQ(command->GetToolTip(nullptr, &text), E_NOTIMPL);
  EXPECT_EQ(text, nullptr);
  EXPCMDFLAGS flags = 0;
  ASSERT_EQ(command->GetFlags(&flags), S_OK);
  EXPECT_EQ(flags, static_cast<EXPCMDFLAGS>(ECF_HASSUBCOMMANDS));
  GUID name = GUID_NULL;
  ASSERT_EQ(command->GetCanonicalName(&name), S_OK);
  EXPECT_TRUE(IsEqualGUID(name, kListcraftCommandClsid));
  EXPECT_EQ(command->Invoke(nullptr, nullptr), E_NOTIMPL);
}

TEST(ExplorerCommand, InterfacesInTableOrder) {
  FakeCommands handler;
  ComPtr<IExplorerCommand> command = MakeCommand(handler);
  ComPtr<IUnknown> unknown;
  ASSERT_EQ(command->QueryInterface(IID_IUnknown, unknown.ReceiveVoid()), S_OK);
  EXPECT_EQ(static_cast<void*>(unknown.get()), static_cast<void*>(command.get()));
  ComPtr<IObjectWithSite> withSite;
  ASSERT_EQ(command->QueryInterface(IID_IObjectWithSite, withSite.ReceiveVoid()), S_OK);
  ComPtr<IContextMenu> menu;
  EXPECT_EQ(command->QueryInterface(IID_IContextMenu, menu.ReceiveVoid()), E_NOINTERFACE);
  EXPECT_FALSE(menu);

  // The site is kept and given back; none set, none given.
  ComPtr<IUnknown> site;
  EXPECT_EQ(withSite->GetSite(IID_IUnknown, site.ReceiveVoid()), E_FAIL);
  ASSERT_EQ(withSite->SetSite(unknown.get()), S_OK);
  ASSERT_EQ(withSite->GetSite(IID_IUnknown, site.ReceiveVoid()), S_OK);
  EXPECT_EQ(site.get(), unknown.get());
  site.Reset();
  EXPECT_EQ(withSite->SetSite(nullptr), S_OK);  // the command holds itself no more
}

TEST(ExplorerCommand, ShownForFileSystemItemsOnly) {
  struct Case {
    const char* label;
    std::vector<std::wstring> paths;
    bool noArray;
    EXPCMDSTATE state;
  };
  const Case cases[] = {
      {"files", kTwoFiles, false, ECS_ENABLED},
      {"a file among virtual items", {L"", L"C:\\a.txt"}, false, ECS_ENABLED},
      {"virtual items only", {L"", L""}, false, ECS_HIDDEN},
      {"an empty array", {}, false, ECS_HIDDEN},
      {"no array", {}, true, ECS_HIDDEN},
  };
  FakeCommands handler;
  ComPtr<IExplorerCommand> command = MakeCommand(handler);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ComPtr<IShellItemArray> items = testing_support::MakeSyntheticItems(c.paths);
    EXPCMDSTATE state = 0xFF;
    ASSERT_EQ(command->GetState(c.noArray ? nullptr : items.get(), FALSE, &state), S_OK);
    EXPECT_EQ(state, c.state);
  }
}

TEST(ExplorerCommand, SubCommandsReadFromTheHandlerAtEveryEnumeration) {
  FakeCommands handler;
  ComPtr<IExplorerCommand> command = MakeCommand(handler);
  EXPECT_EQ(Titles(SubCommands(command.get())),
            (std::vector<std::string>{"Copy names", "Names", "Patterns?"}));
  handler.menu.push_back({"Added", "%f;"});
  EXPECT_EQ(Titles(SubCommands(command.get())),
            (std::vector<std::string>{"Copy names", "Names", "Added", "Patterns?"}));
  EXPECT_EQ(handler.menuReads, 2);
  for (const ComPtr<IExplorerCommand>& sub : SubCommands(command.get())) {
    EXPCMDFLAGS flags = 0xFF;
    EXPCMDSTATE state = 0xFF;
    EXPECT_EQ(sub->GetFlags(&flags), S_OK);
    EXPECT_EQ(flags, static_cast<EXPCMDFLAGS>(ECF_DEFAULT));
    EXPECT_EQ(sub->GetState(nullptr, FALSE, &state), S_OK);
    EXPECT_EQ(state, static_cast<EXPCMDSTATE>(ECS_ENABLED));
    ComPtr<IEnumExplorerCommand> none;
    EXPECT_EQ(sub->EnumSubCommands(none.Receive()), E_NOTIMPL);
  }
}

TEST(ExplorerCommand, TheEnumeratorHandsOutEachSubCommandOnce) {
  FakeCommands handler;
  ComPtr<IExplorerCommand> command = MakeCommand(handler);
  ComPtr<IEnumExplorerCommand> all;
  ASSERT_EQ(command->EnumSubCommands(all.Receive()), S_OK);
  IExplorerCommand* got[4] = {};
  ULONG fetched = 0;
  EXPECT_EQ(all->Next(2, got, nullptr), E_POINTER);  // more than one needs the count
  ASSERT_EQ(all->Next(2, got, &fetched), S_OK);
  EXPECT_EQ(fetched, 2u);
  ComPtr<IEnumExplorerCommand> clone;
  ASSERT_EQ(all->Clone(clone.Receive()), S_OK);
  // Two left of three, asked for four: S_FALSE with the count.
  ASSERT_EQ(all->Next(4, got + 2, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(all->Next(1, got + 3, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
  for (int i = 0; i < 3; ++i) got[i]->Release();
  // The clone goes on from where it was made.
  ComPtr<IExplorerCommand> third;
  ASSERT_EQ(clone->Next(1, third.Receive(), nullptr), S_OK);
  EXPECT_EQ(Titles({third}), std::vector<std::string>{"Patterns?"});
  ASSERT_EQ(all->Reset(), S_OK);
  EXPECT_EQ(all->Skip(2), S_OK);
  EXPECT_EQ(all->Skip(2), S_FALSE);
  EXPECT_EQ(all->Next(1, third.Receive(), nullptr), S_FALSE);
}

TEST(ExplorerCommand, EachKindOfSubCommandDoesItsOwnWork) {
  struct Case {
    const char* label;
    size_t sub;
    bool alwaysDialog;
    bool copyAnswer;
    bool startAnswer;
    HRESULT result;
    std::vector<std::string> copies;
    std::vector<std::string> dialogs;
  };
  const std::string names = "C:\\Docs\\a.txt,C:\\Docs\\sub,";
  const Case cases[] = {
      {"Copy names", 0, false, true, true, S_OK, {"%f: " + names}, {}},
      {"a named pattern", 1, false, true, true, S_OK, {"%n%e|: " + names}, {}},
      {"the copy fails", 1, false, false, true, E_FAIL, {"%n%e|: " + names}, {}},
      {"Patterns...", 2, false, true, true, S_OK, {}, {names}},
      {"AlwaysShowDialog", 0, true, true, true, S_OK, {}, {names}},
      {"AlwaysShowDialog, a named pattern", 1, true, true, true, S_OK, {}, {names}},
      {"no thread for the dialog", 2, false, true, false, E_FAIL, {}, {names}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FakeCommands handler;
    handler.alwaysDialog = c.alwaysDialog;
    handler.copyAnswer = c.copyAnswer;
    handler.startAnswer = c.startAnswer;
    ComPtr<IExplorerCommand> command = MakeCommand(handler);
    std::vector<ComPtr<IExplorerCommand>> subs = SubCommands(command.get());
    ASSERT_EQ(subs.size(), 3u);
    // A virtual item among the files is left out, as a drop handle leaves it out.
    ComPtr<IShellItemArray> items =
        testing_support::MakeSyntheticItems({kTwoFiles[0], L"", kTwoFiles[1]});
    EXPECT_EQ(subs[c.sub]->Invoke(items.get(), nullptr), c.result);
    EXPECT_EQ(handler.copies, c.copies);
    EXPECT_EQ(handler.dialogs, c.dialogs);
  }
}

TEST(ExplorerCommand, NoArrayOrNoFileSystemItemDoesNothing) {
  FakeCommands handler;
  handler.alwaysDialog = true;
  ComPtr<IExplorerCommand> command = MakeCommand(handler);
  for (const ComPtr<IExplorerCommand>& sub : SubCommands(command.get())) {
    EXPECT_EQ(sub->Invoke(nullptr, nullptr), E_INVALIDARG);
    ComPtr<IShellItemArray> items = testing_support::MakeSyntheticItems({L""});
    EXPECT_EQ(sub->Invoke(items.get(), nullptr), E_FAIL);
  }
  EXPECT_TRUE(handler.copies.empty());
  EXPECT_TRUE(handler.dialogs.empty());
}

TEST(ExplorerCommand, EveryObjectHoldsAModuleLockWhileItLives) {
  const LONG before = LockCount();
  FakeCommands handler;
  {
    ComPtr<IExplorerCommand> command = MakeCommand(handler);
    EXPECT_EQ(LockCount(), before + 1);
    ComPtr<IEnumExplorerCommand> all;
    ASSERT_EQ(command->EnumSubCommands(all.Receive()), S_OK);
    EXPECT_EQ(LockCount(), before + 1 + 1 + 3);  // the enumerator and three sub-commands
    ComPtr<IExplorerCommand> first;
    ASSERT_EQ(all->Next(1, first.Receive(), nullptr), S_OK);
    command.Reset();
    all.Reset();
    EXPECT_EQ(LockCount(), before + 1);  // the sub-command still held
  }
  EXPECT_EQ(LockCount(), before);
}

TEST(ModuleCommands, TheMenuFollowsTheSettingsFileAsItIsNow) {
  FakeServices fake;
  fake.profile.UseWindows1252();
  fake.files.AddFile(TestSettingsPath()).content =
      "[General]\r\nDefaultPattern=%n;\r\n[Patterns]\r\nFull paths=%f\\r\\n\r\n"
      "\xABQuoted\xBB=\"%f\"\r\nEmpty=\r\n";
  ModuleCommands commands(fake.services, NamedSettingsPath(fake.services, TestSettingsPath()),
                          HostHelpActions());
  std::vector<CommandEntry> menu = commands.ReadMenu();
  ASSERT_EQ(menu.size(), 4u);
  EXPECT_EQ(menu[0].title, "Copy names");
  EXPECT_EQ(menu[0].pattern, "%n;");
  EXPECT_EQ(menu[1].title, "Full paths");
  EXPECT_EQ(menu[1].pattern, "%f\\r\\n");
  EXPECT_EQ(menu[2].title, "«Quoted»");
  EXPECT_EQ(menu[2].pattern, "\"%f\"");
  EXPECT_EQ(menu[3].title, "Empty");
  EXPECT_EQ(menu[3].pattern, "%n;");  // an empty pattern copies with the default

  // Without the file: the default pattern alone.
  fake.files.Remove(TestSettingsPath());
  menu = commands.ReadMenu();
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_EQ(menu[0].pattern, kDefaultPattern);
  EXPECT_FALSE(commands.ReadAlwaysShowDialog());
  EXPECT_EQ(fake.profile.writes, 0);
}

TEST(ModuleCommands, TheCopyGoesToTheServicesItIsGiven) {
  FakeServices fake;
  fake.files.AddFile("C:\\Docs\\a.txt", 3);
  fake.files.AddDirectory("C:\\Docs\\sub");
  ModuleCommands commands(fake.services, NamedSettingsPath(fake.services, TestSettingsPath()),
                          HostHelpActions());
  ShellItemList names(testing_support::MakeSyntheticItems(kTwoFiles).get());
  EXPECT_TRUE(commands.CopyNames(names, "%n%e|%s;"));
  EXPECT_EQ(fake.clipboard.text, "a.txt|3;sub|0;");
  EXPECT_FALSE(commands.CopyNames(names, nullptr));
  EXPECT_EQ(fake.clipboard.calls, 1);
}

}  // namespace
}  // namespace listcraft
